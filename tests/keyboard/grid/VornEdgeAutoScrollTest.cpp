/*
 * Tests the pure geometry behind edge auto-scroll without a run loop or views. directionForCenter
 * picks a direction from where a dragged centre lies within trigger bands along the scrolling
 * axis. distanceForFrame turns a speed and a frame time into a whole step, and translation clamps
 * that step so the content offset stays within the content extended by its insets. The last test
 * checks that a display link's user info dictionary is kept by value.
 */
#include "keyboard/grid/VornEdgeAutoScroll.h"

#include <gtest/gtest.h>

#include "keyboard/grid/CADisplayLinkVornUserInfo.h"
#include "quartzcore/CADisplayLink.h"

namespace {

// Bands of 50 points on every edge, the same as the layout's default trigger insets.
const UIEdgeInsets kBands{50, 50, 50, 50};

}  // namespace

// The visible area spans y from 100 to 300, so the top band is y below 150 and the bottom band is
// y above 250, both strict. Only the axis that scrolls counts: x = 10 triggers nothing when
// scrolling vertically, and a centre above the area, at y = 90, still scrolls up.
TEST(VornEdgeAutoScroll, TheBandsAreStrictAlongTheScrollingAxisOnly) {
    using D = VornScrollingDirection;
    const auto V = UICollectionViewScrollDirectionVertical;
    const auto H = UICollectionViewScrollDirectionHorizontal;
    // A visible area of 300 by 200 scrolled to y = 100.
    const CGRect visible{{0, 100}, {300, 200}};
    struct Case {
        CGPoint centre;
        UICollectionViewScrollDirection scrolling;
        D expected;
    };
    const Case cases[] = {
        {{150, 149.9}, V, D::Up},    {{150, 150}, V, D::None}, {{150, 250}, V, D::None},
        {{150, 250.1}, V, D::Down},  {{10, 200}, V, D::None},  {{150, 90}, V, D::Up},
        {{49.9, 120}, H, D::Left},   {{50, 120}, H, D::None},  {{250, 120}, H, D::None},
        {{250.1, 290}, H, D::Right}, {{150, 101}, H, D::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.centre.x << "," << c.centre.y << " scrolling " << c.scrolling);
        EXPECT_EQ(VornEdgeAutoScroll::directionForCenter(c.centre, visible, kBands, c.scrolling),
                  c.expected);
    }
}

// An unknown scroll direction triggers nothing.
TEST(VornEdgeAutoScroll, WhereTheBandsOverlapTopAndLeftWin) {
    // 80 points square: from 30 to 50 a point is in both the top and the bottom band.
    const CGRect low{{0, 0}, {80, 80}};
    EXPECT_EQ(VornEdgeAutoScroll::directionForCenter({40, 45}, low, kBands,
                                                     UICollectionViewScrollDirectionVertical),
              VornScrollingDirection::Up);
    EXPECT_EQ(VornEdgeAutoScroll::directionForCenter({35, 40}, low, kBands,
                                                     UICollectionViewScrollDirectionHorizontal),
              VornScrollingDirection::Left);
    EXPECT_FALSE(VornEdgeAutoScroll::directionForCenter(
        {40, 40}, low, kBands, static_cast<UICollectionViewScrollDirection>(7)));
}

// For example 300 × 1/120 = 2.5 rounds to 2 and 350 × 1/100 = 3.5 rounds to 4, both towards the
// even number.
TEST(VornEdgeAutoScroll, OneFrameIsTheSpeedTimesTheFrameRoundedHalvesToEven) {
    EXPECT_EQ(VornEdgeAutoScroll::distanceForFrame(300, 1.0 / 60), 5);
    EXPECT_EQ(VornEdgeAutoScroll::distanceForFrame(300, 1.0 / 120), 2);  // 2.5
    EXPECT_EQ(VornEdgeAutoScroll::distanceForFrame(350, 1.0 / 100), 4);  // 3.5
    EXPECT_EQ(VornEdgeAutoScroll::distanceForFrame(300, 1.0 / 30), 10);
}

// With insets of 10, 20, 30 and 40 for top, left, bottom and right, the offset stays between -10
// and 420 vertically and between -20 and 640 horizontally. Up from -7, a full step of 5 would
// reach -12, so only -3 is taken. Content shorter than the view counts as zero overflow, so the
// bottom limit is 0 + 30 and a step from 28 moves 2.
TEST(VornEdgeAutoScroll, AStepNeverCarriesTheOffsetPastAnEnd) {
    using D = VornScrollingDirection;
    const CGSize visible{300, 200};
    const CGSize tall{300, 590};
    const CGSize wide{900, 200};
    const UIEdgeInsets insets{10, 20, 30, 40};
    struct Case {
        D direction;
        CGSize content;
        CGPoint offset;
        CGPoint expected;
    };
    const Case cases[] = {
        {D::Up, tall, {0, 100}, {0, -5}},
        {D::Up, tall, {0, -7}, {0, -3}},  // ends at -top
        {D::Up, tall, {0, -10}, {0, 0}},
        {D::Down, tall, {0, 100}, {0, 5}},
        {D::Down, tall, {0, 418}, {0, 2}},  // 590 - 200 + 30
        {D::Down, tall, {0, 420}, {0, 0}},
        {D::Down, {300, 50}, {0, 28}, {0, 2}},  // short content: down to the bottom inset
        {D::Left, wide, {-18, 0}, {-2, 0}},
        {D::Right, wide, {600, 0}, {5, 0}},
        {D::Right, wide, {638, 0}, {2, 0}},  // 900 - 300 + 40
        {D::None, tall, {0, 100}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<long>(c.direction) << " from " << c.offset.x
                                        << "," << c.offset.y);
        const CGPoint step =
            VornEdgeAutoScroll::translation(c.direction, 5, visible, c.content, c.offset, insets);
        // Exact equality holds because every expected step is a whole number.
        EXPECT_EQ(step.x, c.expected.x);
        EXPECT_EQ(step.y, c.expected.y);
    }
}

// Changing the local dictionary after setting it must not reach the stored copy, and a new link
// has no user info at all.
TEST(CADisplayLinkVornUserInfo, StoresACopyWithTheLink) {
    auto link = CADisplayLink::displayLinkWithBlock([](CADisplayLink&) {});
    EXPECT_FALSE(Vorn_userInfo(*link));
    PlistValue::Dictionary info{{"VornScrollingDirection", PlistValue(2)}};
    setVorn_userInfo(*link, info);
    info["VornScrollingDirection"] = PlistValue(4);
    ASSERT_TRUE(Vorn_userInfo(*link));
    EXPECT_EQ(Vorn_userInfo(*link)->at("VornScrollingDirection").asInteger(), 2);
}
