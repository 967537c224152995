#pragma once

#include "foundation/CGGeometry.h"

// The screen the keyboard is shown on, as far as drawing needs it: how many pixels make a
// point. The host program sets the scale of its window; it starts at 2.
class UIScreen {
public:
    static UIScreen& mainScreen();

    CGFloat scale() const { return scale_; }
    // Scales that are not positive numbers are refused (and logged).
    void setScale(CGFloat scale);

private:
    CGFloat scale_ = 2;
};
