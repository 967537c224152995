#pragma once

#include "foundation/CGGeometry.h"

// How rectangles and places in points meet the output's pixels at a scale (pixels per
// point). The renderer, the kept pictures, the damage and the window hosts' copies all go
// through these, so that what one of them takes for a pixel the others take for the same.
class DevicePixels {
public:
    // A rectangle of whole pixels, as the window hosts copy and report them.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Box&) const = default;
    };

    // The rectangle grown outward to whole pixels: it covers every pixel that the
    // rectangle covers even in part. A scale that is not positive counts as 1.
    static CGRect roundOut(CGRect rect, CGFloat scale);
    // How far to move a point so that it lands on the nearest whole pixel; a picture drawn
    // at the moved place keeps its pixels on the output's.
    static CGPoint offsetToNearestPixel(CGPoint point, CGFloat scale);
    // The pixels of a rectangle that is already on whole pixels, cut to a bitmap of the
    // size: nearest whole numbers, so that a rectangle a rounding error off a pixel's edge
    // still takes the pixel it means.
    static Box box(CGRect rect, CGFloat scale, int width, int height);
};
