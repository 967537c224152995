/*
 * Checks three conversions from points to device pixels: rounding a rectangle out to whole pixels,
 * the offset that moves a point onto the nearest pixel, and the integer pixel box of a rectangle
 * cut to a bitmap.
 */
#include "quartzcore/DevicePixels.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// At scale 1 the origin 0.5,0.25 drops to 0,0 and the far edges 2.5 and 1.25 rise to 3 and 2. A
// negative size is normalised first, (4,4,-2.5,-2.5) spanning 1.5 to 4, then 1 to 4 once rounded
// out. A scale of 0 acts as 1.
TEST(DevicePixelsTest, RoundingOutCoversEveryPartlyCoveredPixel) {
    struct Case {
        const char* name;
        CGRect rect;
        CGFloat scale;
        CGRect expected;
    } cases[] = {
        {"whole points at 1", CGRectMake(1, 2, 3, 4), 1, CGRectMake(1, 2, 3, 4)},
        {"fractions at 1", CGRectMake(0.5, 0.25, 2, 1), 1, CGRectMake(0, 0, 3, 2)},
        {"half points at 2", CGRectMake(0.5, 1.5, 1, 2), 2, CGRectMake(0.5, 1.5, 1, 2)},
        {"quarter points at 2", CGRectMake(0.25, 0, 1, 1.25), 2, CGRectMake(0, 0, 1.5, 1.5)},
        {"negative size", CGRectMake(4, 4, -2.5, -2.5), 1, CGRectMake(1, 1, 3, 3)},
        {"no scale counts as 1", CGRectMake(0.5, 0.5, 1, 1), 0, CGRectMake(0, 0, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DevicePixels::roundOut(c.rect, c.scale), c.expected);
    }
}

// The offset is the nearest pixel minus the point: 3.25 goes back to 3 and 4.75 on to 5. At 2x,
// 0.25 is exactly half a pixel and moves up to 0.5, so this tie goes up.
TEST(DevicePixelsTest, TheOffsetMovesAPointToTheNearestPixel) {
    struct Case {
        const char* name;
        CGPoint point;
        CGFloat scale;
        CGPoint expected;
    } cases[] = {
        {"on a pixel", CGPointMake(3, 4), 1, CGPointMake(0, 0)},
        {"below half", CGPointMake(3.25, 4.75), 1, CGPointMake(-0.25, 0.25)},
        {"half a point at 2", CGPointMake(3.5, 0.25), 2, CGPointMake(0, 0.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CGPoint offset = DevicePixels::offsetToNearestPixel(c.point, c.scale);
        EXPECT_DOUBLE_EQ(offset.x, c.expected.x);
        EXPECT_DOUBLE_EQ(offset.y, c.expected.y);
    }
}

// Boxes are x, y, width and height in pixels of a 100 by 100 bitmap: (-5,90,50,50) keeps 0 to 45
// across and 90 to 100 down. Edges a hair off whole numbers snap to them rather than gain a pixel,
// values far past any int clip to the whole bitmap, and NaN gives an empty box.
TEST(DevicePixelsTest, ABoxHoldsTheRectanglesPixelsInsideTheBitmap) {
    constexpr CGFloat kHuge = 1e300;
    struct Case {
        const char* name;
        CGRect rect;
        CGFloat scale;
        DevicePixels::Box expected;
    } cases[] = {
        {"inside at 2", CGRectMake(1, 2, 3, 4), 2, {2, 4, 6, 8}},
        {"a rounding error off the edges", CGRectMake(0.9999999, 2.0000001, 3, 4), 1, {1, 2, 3, 4}},
        {"cut to the bitmap", CGRectMake(-5, 90, 50, 50), 1, {0, 90, 45, 10}},
        {"far outside", CGRectMake(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge), 2, {0, 0, 100, 100}},
        {"not finite", CGRectMake(std::numeric_limits<CGFloat>::quiet_NaN(), 0, 5, 5), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DevicePixels::box(c.rect, c.scale, 100, 100), c.expected);
    }
}

}  // namespace
