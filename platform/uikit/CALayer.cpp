#include "uikit/CALayer.h"

#include "uikit/UIView.h"

void CALayer::setCornerRadius(CGFloat radius) {
    if (radius == cornerRadius_) {
        return;
    }
    cornerRadius_ = radius;
    view_.setNeedsDisplay();
}

void CALayer::setMasksToBounds(bool masks) {
    if (masks == masksToBounds_) {
        return;
    }
    masksToBounds_ = masks;
    view_.setNeedsDisplay();
}
