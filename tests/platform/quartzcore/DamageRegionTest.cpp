/*
 * Checks the damage region through its public calls: overlapping or touching rectangles merge,
 * separate ones stay apart, empty and non-finite ones are dropped, too many collapse into their
 * bounds, and rounding out puts each rectangle on the pixel grid inside a limit.
 */
#include "quartzcore/DamageRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each case starts from a fresh region and compares rects() as a whole vector, so their order
// counts too. A negative size is normalised, (10,10,-10,-10) becoming (0,0,10,10), while zero
// area, NaN and infinity add nothing at all.
TEST(DamageRegionTest, OverlappingAndTouchingRectanglesMergeAndSeparateOnesStaySeparate) {
    struct Case {
        const char* name;
        std::vector<CGRect> added;
        std::vector<CGRect> expected;
    } cases[] = {
        {"apart",
         {CGRectMake(0, 0, 10, 10), CGRectMake(20, 0, 10, 10)},
         {CGRectMake(0, 0, 10, 10), CGRectMake(20, 0, 10, 10)}},
        {"overlapping",
         {CGRectMake(0, 0, 10, 10), CGRectMake(5, 5, 10, 10)},
         {CGRectMake(0, 0, 15, 15)}},
        {"touching",
         {CGRectMake(0, 0, 10, 10), CGRectMake(10, 0, 10, 10)},
         {CGRectMake(0, 0, 20, 10)}},
        // The third joins the first two, whose union then swallows nothing more.
        {"chained",
         {CGRectMake(0, 0, 10, 10), CGRectMake(30, 0, 10, 10), CGRectMake(8, 0, 24, 4)},
         {CGRectMake(0, 0, 40, 10)}},
        {"inside", {CGRectMake(0, 0, 10, 10), CGRectMake(2, 2, 2, 2)}, {CGRectMake(0, 0, 10, 10)}},
        {"negative size", {CGRectMake(10, 10, -10, -10)}, {CGRectMake(0, 0, 10, 10)}},
        {"empty and broken",
         {CGRectZero, CGRectMake(0, 0, 0, 5),
          CGRectMake(std::numeric_limits<double>::quiet_NaN(), 0, 5, 5),
          CGRectMake(0, 0, std::numeric_limits<double>::infinity(), 5)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageRegion region;
        for (const CGRect& rect : c.added) {
            region.add(rect);
        }
        EXPECT_EQ(region.rects(), c.expected);
        EXPECT_EQ(region.isEmpty(), c.expected.empty());
    }
}

// Rectangles 10 wide at every 20 points never touch, so kMaxRects of them stay separate; one more,
// even far below, folds them all into their bounds, from 0,0 to the last one's right edge and the
// new one's bottom at 110.
TEST(DamageRegionTest, ManySeparateRectanglesCollapseIntoTheirBounds) {
    DamageRegion region;
    for (std::size_t i = 0; i < DamageRegion::kMaxRects; ++i) {
        region.add(CGRectMake(20.0 * i, 0, 10, 10));
    }
    EXPECT_EQ(region.rects().size(), DamageRegion::kMaxRects);
    region.add(CGRectMake(0, 100, 10, 10));
    ASSERT_EQ(region.rects().size(), 1u);
    EXPECT_EQ(region.rects()[0], CGRectMake(0, 0, 20.0 * (DamageRegion::kMaxRects - 1) + 10, 110));
    // The point 50,50 lay in a gap between the added rectangles, but the collapsed bounds now
    // cover it.
    EXPECT_TRUE(region.intersects(CGRectMake(50, 50, 1, 1)));
    EXPECT_FALSE(region.intersects(CGRectMake(0, 200, 10, 10)));
}

// At scale 2 the edges move out to half points: 1.2 and 1.3 drop to 1 and the far edges 3.3 and
// 3.4 rise to 3.5, giving 2.5 square; 95.6 drops to 95.5 and the far edge 105.6 is cut at the
// limit's 100, so the width is 4.5.
TEST(DamageRegionTest, RoundingOutCoversEveryPartlyCoveredPixelAndStaysInsideTheLimit) {
    DamageRegion region;
    region.add(CGRectMake(1.2, 1.3, 2.1, 2.1));
    region.add(CGRectMake(95.6, 10, 10, 10));
    region.roundOutToPixels(2, CGRectMake(0, 0, 100, 100));
    ASSERT_EQ(region.rects().size(), 2u);
    EXPECT_EQ(region.rects()[0], CGRectMake(1, 1, 2.5, 2.5));
    EXPECT_EQ(region.rects()[1], CGRectMake(95.5, 10, 4.5, 10));
    // Whole pixels at 2x lie on half points.
    for (const CGRect& rect : region.rects()) {
        EXPECT_EQ(std::fmod(rect.origin.x * 2, 1.0), 0.0);
        EXPECT_EQ(std::fmod(rect.size.width * 2, 1.0), 0.0);
    }
}

}  // namespace
