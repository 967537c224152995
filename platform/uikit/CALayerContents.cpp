/*
 * Decides whether a view keeps a drawn picture, builds the key that the picture depends on, and
 * draws it again only when that key differs from the last one. keyFor is meant for views where
 * keepsPicture holds. update draws the background and content into an offscreen canvas covering
 * key.rect and keeps the resulting image.
 */
#include "uikit/CALayerContents.h"

#include "drawing/CGContext.h"
#include "drawing/OffscreenCanvas.h"
#include "quartzcore/DevicePixels.h"
#include "uikit/UIView.h"

bool CALayerContents::keepsPicture(const UIView& view) {
    return view.keepsDrawnContent() ||
           (view.presentationBackgroundColor() && view.layer().cornerRadius() > 0);
}

CALayerContentsKey CALayerContents::keyFor(const UIView& view, CGFloat scale) {
    CALayerContentsKey key;
    key.version = view.layer().contentsVersion();
    key.bounds = view.presentationBounds();
    key.modelBounds = view.bounds();
    // Content drawn outside the bounds widens the rect to its union with the bounds, before
    // rounding out to whole pixels at the given scale.
    key.rect = DevicePixels::roundOut(
        view.keepsDrawnContent() ? CGRectUnion(view.contentDrawingRect(), key.bounds) : key.bounds,
        scale);
    if (const UIColorPtr background = view.presentationBackgroundColor()) {
        key.background = background->cgColor();
    }
    // Content may take its colour from the tint that it inherits from an ancestor.
    key.tint = view.tintColor()->cgColor();
    key.cornerRadius = view.layer().cornerRadius();
    key.masksToBounds = view.layer().masksToBounds();
    key.scale = scale;
    return key;
}

bool CALayerContents::update(const UIView& view, const CALayerContentsKey& key) {
    // The first call always draws, even for a key equal to the default one, because drawn_ starts
    // false.
    if (drawn_ && key == key_) {
        return false;
    }
    key_ = key;
    drawn_ = true;
    // The old picture is dropped first, so an empty rect leaves the view with no picture.
    picture_.reset();
    if (CGRectIsEmpty(key.rect)) {
        // The key is still stored, so the same empty key is not tried again.
        return true;
    }
    const std::unique_ptr<OffscreenCanvas> canvas =
        OffscreenCanvas::make(key.rect.size, key.scale, false);
    CGContext& context = canvas->context();
    // Moves key.rect's origin to the canvas origin, so drawing in bounds coordinates lands inside
    // the canvas. For example, a rect starting at (-2, -2) shifts all drawing by (2, 2).
    context.concatCTM(CGAffineTransformMakeTranslation(-key.rect.origin.x, -key.rect.origin.y));
    // As the layer draws a view: the background, then the content inside the view's own
    // clip.
    if (key.background) {
        context.fillRect(key.bounds, key.cornerRadius, *key.background);
    }
    if (key.masksToBounds) {
        context.clipToRect(key.bounds, key.cornerRadius);
    }
    view.drawInContext(context);
    picture_ = canvas->takeImage();
    return true;
}
