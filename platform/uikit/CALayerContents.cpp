#include "uikit/CALayerContents.h"

#include <cmath>

#include "uikit/CGContext.h"
#include "uikit/OffscreenCanvas.h"
#include "uikit/UIView.h"

namespace {

// The rectangle grown outward to whole pixels at the scale, so that the picture's pixels
// line up with the output's when the view sits on whole pixels.
CGRect roundedOut(CGRect rect, CGFloat scale) {
    rect = CGRectStandardize(rect);
    const CGFloat left = std::floor(CGRectGetMinX(rect) * scale) / scale;
    const CGFloat top = std::floor(CGRectGetMinY(rect) * scale) / scale;
    const CGFloat right = std::ceil(CGRectGetMaxX(rect) * scale) / scale;
    const CGFloat bottom = std::ceil(CGRectGetMaxY(rect) * scale) / scale;
    return CGRectMake(left, top, right - left, bottom - top);
}

}  // namespace

bool CALayerContents::keepsPicture(const UIView& view) {
    return view.keepsDrawnContent() ||
           (view.presentationBackgroundColor() && view.layer().cornerRadius() > 0);
}

CALayerContentsKey CALayerContents::keyFor(const UIView& view, CGFloat scale) {
    CALayerContentsKey key;
    key.version = view.layer().contentsVersion();
    key.bounds = view.presentationBounds();
    key.modelBounds = view.bounds();
    key.rect = roundedOut(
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
    if (drawn_ && key == key_) {
        return false;
    }
    key_ = key;
    drawn_ = true;
    picture_.reset();
    if (CGRectIsEmpty(key.rect)) {
        return true;
    }
    const std::unique_ptr<OffscreenCanvas> canvas =
        OffscreenCanvas::make(key.rect.size, key.scale, false);
    CGContext& context = canvas->context();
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
