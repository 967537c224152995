#pragma once

#include "uikit/UIColor.h"
#include "uikit/UIView.h"

// The outline that shows which key has the focus of the computer's keyboard: a rounded
// line of two points inside the view's bounds, in the theme's colour. It takes no touches,
// so that a finger reaches the key below it. Placed over the key, it is drawn with the rest
// of the frame: moving it marks only where it was and where it is.
class KeyboardFocusRing : public UIView {
public:
    static constexpr CGFloat kLineWidth = 2;
    static constexpr CGFloat kCornerRadius = 6;

    KeyboardFocusRing();

    const UIColor& color() const { return color_; }
    void setColor(const UIColor& color);

    void drawInContext(CGContext& context) const override;

private:
    UIColor color_;
};
