#pragma once

#include "foundation/CGGeometry.h"

class CGContext;
class UIView;

// The drawing side of a view: what the view keeps for its own drawing, and drawing the
// view with its subviews into a context.
class CALayer {
public:
    explicit CALayer(UIView& view) : view_(view) {}

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);

    UIView& view() const { return view_; }

    // Draws the view and its subviews, as they are on screen now, with the view's bounds
    // at the context's origin.
    void renderInContext(CGContext& context) const;

private:
    UIView& view_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
};
