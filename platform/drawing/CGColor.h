#pragma once

#include "foundation/CGGeometry.h"

// A colour as the drawing back end takes it: red, green, blue and alpha from 0 to 1, the
// colour not premultiplied.
struct CGColor {
    CGFloat red = 0;
    CGFloat green = 0;
    CGFloat blue = 0;
    CGFloat alpha = 1;
    bool operator==(const CGColor&) const = default;
};
