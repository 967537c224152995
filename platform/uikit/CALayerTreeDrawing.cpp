/*
 * Walks a view tree for drawing. drawTree skips an invisible root and shifts the context so the
 * root's bounds origin sits at the context's origin, then drawView recurses through the visible
 * subviews, putting each into its own bounds coordinates. The Painter decides which views to enter
 * and draws each view's background and content, while drawView supplies the transform, clip and
 * group opacity around those calls.
 */
#include "uikit/CALayerTreeDrawing.h"

#include <cmath>

#include "drawing/CGContext.h"
#include "uikit/CALayer.h"
#include "uikit/UIView.h"

void CALayerTreeDrawing::drawTree(const UIView& root, CGContext& context, Painter& painter) {
    if (!CALayer::isDrawn(root)) {
        return;
    }
    const CGRect bounds = root.presentationBounds();
    context.saveGState();
    context.concatCTM(CGAffineTransformMakeTranslation(-bounds.origin.x, -bounds.origin.y));
    drawView(root, context, painter);
    context.restoreGState();
}

void CALayerTreeDrawing::drawView(const UIView& view, CGContext& context, Painter& painter) {
    if (!painter.entersView(view)) {
        return;
    }
    // Alphas above 1 count as opaque. A translucent view and everything inside it are composited
    // once, so overlapping subviews do not show through one another.
    const CGFloat alpha = std::fmin(view.presentationAlpha(), 1.0);
    const bool translucent = alpha < 1;
    if (translucent) {
        context.beginTransparencyLayer(alpha);
    }
    context.saveGState();
    painter.drawBackground(view, context);
    if (view.layer().masksToBounds()) {
        context.clipToRect(view.presentationBounds(), view.layer().cornerRadius());
    }
    painter.drawContent(view, context);
    for (const std::shared_ptr<UIView>& subview : view.subviews()) {
        if (!CALayer::isDrawn(*subview)) {
            continue;
        }
        context.saveGState();
        context.concatCTM(CALayer::presentationTransformToSuperview(*subview));
        drawView(*subview, context, painter);
        context.restoreGState();
    }
    context.restoreGState();
    if (translucent) {
        context.endTransparencyLayer();
    }
}
