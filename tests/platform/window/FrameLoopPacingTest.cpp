/*
 * Tests FrameLoopPacing, which turns the loop's timing state into a Plan for its sleep: whether
 * input may wake it, the moment it waits until, and the earliest moment the next frame may start.
 * A second test checks the conversion of a nanosecond gap into whole milliseconds, rounded up when
 * waiting for work and down when waiting for a frame, and clamped to an int.
 */
#include "window/FrameLoopPacing.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Times are nanoseconds; a 16 ms frame puts the refresh after a frame that started at 100 ms
// exactly at 116 ms.
constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kFrame = 16 * kMillisecond;

}  // namespace

// notBefore is always the refresh after the last frame's start, even when now is past it; when
// frames are wanted input does not wake the sleep and until is that refresh, and when idle, until
// is the later of the due work and the refresh, or empty when nothing is due (overdue work at 120
// ms beats the 116 ms refresh).
TEST(FrameLoopPacing, SleepsUntilInputOrDueWorkAndKeepsTheDisplaysPace) {
    struct Case {
        const char* name;
        FrameLoopPacing::State state;
        FrameLoopPacing::Plan plan;
    };
    // The last frame started at 100 ms; the next refresh is at 116 ms.
    const Case cases[] = {
        {"frames wanted: one per refresh, input waits for it",
         {105 * kMillisecond, 100 * kMillisecond, kFrame, true, 500 * kMillisecond},
         {false, 116 * kMillisecond, 116 * kMillisecond}},
        {"frames wanted, and the frame took longer than a refresh",
         {130 * kMillisecond, 100 * kMillisecond, kFrame, true, std::nullopt},
         {false, 116 * kMillisecond, 116 * kMillisecond}},
        {"idle with nothing scheduled: only input wakes it",
         {105 * kMillisecond, 100 * kMillisecond, kFrame, false, std::nullopt},
         {true, std::nullopt, 116 * kMillisecond}},
        {"idle until a timer, such as a key's repeat",
         {105 * kMillisecond, 100 * kMillisecond, kFrame, false, 400 * kMillisecond},
         {true, 400 * kMillisecond, 116 * kMillisecond}},
        {"work due before the next refresh waits for it",
         {105 * kMillisecond, 100 * kMillisecond, kFrame, false, 108 * kMillisecond},
         {true, 116 * kMillisecond, 116 * kMillisecond}},
        {"work overdue after a long frame runs at once",
         {140 * kMillisecond, 100 * kMillisecond, kFrame, false, 120 * kMillisecond},
         {true, 120 * kMillisecond, 116 * kMillisecond}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameLoopPacing::Plan plan = FrameLoopPacing::plan(c.state);
        EXPECT_EQ(plan.wakesForInput, c.plan.wakesForInput);
        EXPECT_EQ(plan.until, c.plan.until);
        EXPECT_EQ(plan.notBefore, c.plan.notBefore);
    }
}

// A moment at or before now gives 0 from both; one nanosecond ahead already costs a millisecond of
// waiting for work but none for a frame, 16'666'667 ns gives 17 and 16, a gap of 300 ms less 1 ns
// gives 300 and 299, and a gap of 2^62 ns saturates at INT_MAX.
TEST(FrameLoopPacing, RoundsWaitsForWorkUpAndWaitsForFramesDown) {
    struct Case {
        std::int64_t now;
        std::int64_t moment;
        int untilMoment;
        int beforeMoment;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {10 * kMillisecond, 5 * kMillisecond, 0, 0},
        {0, 1, 1, 0},
        {0, kMillisecond, 1, 1},
        {0, kMillisecond + 1, 2, 1},
        {0, 16'666'667, 17, 16},
        {3, 300 * kMillisecond + 2, 300, 299},
        {0, std::int64_t{1} << 62, 2147483647, 2147483647},
    };
    for (const Case& c : cases) {
        // Traces the gap in nanoseconds so a failure shows which case it was.
        SCOPED_TRACE(c.moment - c.now);
        EXPECT_EQ(FrameLoopPacing::millisecondsUntil(c.now, c.moment), c.untilMoment);
        EXPECT_EQ(FrameLoopPacing::millisecondsBefore(c.now, c.moment), c.beforeMoment);
    }
}
