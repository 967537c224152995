/*
 * Tests PointerAxisSteps, which gathers a frame's pointer-axis events and turns them into wheel
 * steps to the right and away. A wheel makes a step per click, or per 15 units without clicks, a
 * finger a step per 40 units, and vertical values come out negated as away.
 */
#include "window/PointerAxisSteps.h"

#include <gtest/gtest.h>

namespace {

using Axis = PointerAxisSteps::Axis;
using Source = PointerAxisSteps::Source;

TEST(PointerAxisSteps, TurnsAFramesScrollingIntoWheelSteps) {
    struct Case {
        const char* name;
        Source source;
        Axis axis;
        double value;
        std::optional<int> clicks;
        CGFloat right;
        CGFloat away;
    };
    const Case cases[] = {
        {"a wheel click down", Source::Wheel, Axis::Vertical, 15, 1, 0, -1},
        {"a wheel click up", Source::Wheel, Axis::Vertical, -15, -1, 0, 1},
        {"a wheel without clicks", Source::Wheel, Axis::Vertical, 30, std::nullopt, 0, -2},
        {"a touchpad", Source::Finger, Axis::Vertical, 20, std::nullopt, 0, -0.5},
        {"sideways", Source::Finger, Axis::Horizontal, 40, std::nullopt, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PointerAxisSteps steps;
        steps.source(test.source);
        steps.axis(test.axis, test.value);
        if (test.clicks) {
            steps.discrete(test.axis, *test.clicks);
        }
        const std::optional<PointerAxisSteps::Steps> frame = steps.frame();
        ASSERT_TRUE(frame.has_value());
        EXPECT_DOUBLE_EQ(frame->right, test.right);
        EXPECT_DOUBLE_EQ(frame->away, test.away);
        // frame() empties what it gathered, so a second call with nothing new gives nothing.
        EXPECT_FALSE(steps.frame().has_value());
    }
}

TEST(PointerAxisSteps, AFrameWithoutScrollingGivesNothing) {
    PointerAxisSteps steps;
    EXPECT_FALSE(steps.frame().has_value());
    steps.axis(Axis::Vertical, 5);
    // Opposite values in one frame cancel to zero, which also gives no Steps.
    steps.axis(Axis::Vertical, -5);
    EXPECT_FALSE(steps.frame().has_value());
}

}  // namespace
