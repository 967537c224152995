#include "keyboard/KeyboardFocusRing.h"

#include <algorithm>

#include "drawing/CGContext.h"

KeyboardFocusRing::KeyboardFocusRing() : color_(0, 0, 0, 1) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void KeyboardFocusRing::setColor(const UIColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    setNeedsDisplay();
}

void KeyboardFocusRing::drawInContext(CGContext& context) const {
    const CGRect outer = bounds();
    const CGFloat line = std::min({kLineWidth, outer.size.width / 2, outer.size.height / 2});
    if (line <= 0) {
        return;
    }
    // The drawing interface fills and clips but strokes nothing: the line is the four
    // edges' strips, inside the outer rounded rectangle, which rounds their corners.
    const CGFloat x = CGRectGetMinX(outer);
    const CGFloat y = CGRectGetMinY(outer);
    const CGFloat w = outer.size.width;
    const CGFloat h = outer.size.height;
    const CGColor color = color_.cgColor();
    context.saveGState();
    context.clipToRect(outer, kCornerRadius);
    context.fillRect(CGRectMake(x, y, w, line), 0, color);
    context.fillRect(CGRectMake(x, y + h - line, w, line), 0, color);
    context.fillRect(CGRectMake(x, y + line, line, h - 2 * line), 0, color);
    context.fillRect(CGRectMake(x + w - line, y + line, line, h - 2 * line), 0, color);
    context.restoreGState();
}
