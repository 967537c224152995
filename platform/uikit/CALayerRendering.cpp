#include "uikit/CALayer.h"

#include <cmath>

#include "uikit/CGContext.h"
#include "uikit/UIView.h"

namespace {

// Draws a visible view in its own coordinates: background, own content, then subviews in
// order, all inside one transparency layer when the view is translucent.
void drawView(const UIView& view, CGContext& context) {
    const CGFloat alpha = std::fmin(view.presentationAlpha(), 1.0);
    const bool translucent = alpha < 1;
    if (translucent) {
        context.beginTransparencyLayer(alpha);
    }
    context.saveGState();
    const CGRect bounds = view.presentationBounds();
    const CGFloat cornerRadius = view.layer().cornerRadius();
    if (const UIColorPtr background = view.presentationBackgroundColor()) {
        context.fillRect(bounds, cornerRadius, background->cgColor());
    }
    if (view.layer().masksToBounds()) {
        context.clipToRect(bounds, cornerRadius);
    }
    view.drawInContext(context);
    for (const std::shared_ptr<UIView>& subview : view.subviews()) {
        if (!CALayer::isDrawn(*subview)) {
            continue;
        }
        context.saveGState();
        context.concatCTM(CALayer::presentationTransformToSuperview(*subview));
        drawView(*subview, context);
        context.restoreGState();
    }
    context.restoreGState();
    if (translucent) {
        context.endTransparencyLayer();
    }
}

}  // namespace

void CALayer::renderInContext(CGContext& context) const {
    const UIView& view = view_;
    if (!isDrawn(view)) {
        return;
    }
    const CGRect bounds = view.presentationBounds();
    context.saveGState();
    context.concatCTM(CGAffineTransformMakeTranslation(-bounds.origin.x, -bounds.origin.y));
    drawView(view, context);
    context.restoreGState();
}

bool CALayer::isDrawn(const UIView& view) {
    // Views this transparent are not drawn, as they take no touches either.
    constexpr CGFloat kInvisibleAlpha = 0.01;
    return !view.isHidden() && view.presentationAlpha() >= kInvisibleAlpha;
}

// A point p lands at center + T(p - middle of the bounds), so the transform turns the view
// about its centre.
CGAffineTransform CALayer::presentationTransformToSuperview(const UIView& view) {
    const CGRect bounds = view.presentationBounds();
    const CGPoint center = view.presentationCenter();
    const CGAffineTransform toMiddle =
        CGAffineTransformMakeTranslation(-CGRectGetMidX(bounds), -CGRectGetMidY(bounds));
    return CGAffineTransformConcat(CGAffineTransformConcat(toMiddle, view.presentationTransform()),
                                   CGAffineTransformMakeTranslation(center.x, center.y));
}
