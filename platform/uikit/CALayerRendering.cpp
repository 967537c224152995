#include "uikit/CALayer.h"

#include "drawing/CGContext.h"
#include "uikit/CALayerTreeDrawing.h"
#include "uikit/UIView.h"

namespace {

// Draws every view of the tree afresh: its background, then its drawInContext.
class FreshDrawing final : public CALayerTreeDrawing::Painter {
public:
    bool entersView(const UIView&) override { return true; }
    void drawBackground(const UIView& view, CGContext& context) override {
        if (const UIColorPtr background = view.presentationBackgroundColor()) {
            context.fillRect(view.presentationBounds(), view.layer().cornerRadius(),
                             background->cgColor());
        }
    }
    void drawContent(const UIView& view, CGContext& context) override {
        view.drawInContext(context);
    }
};

}  // namespace

void CALayer::renderInContext(CGContext& context) const {
    FreshDrawing painter;
    CALayerTreeDrawing::drawTree(view_, context, painter);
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
