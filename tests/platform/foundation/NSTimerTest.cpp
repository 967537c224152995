/*
 * Drives NSTimer through the main NSRunLoop's simulated clock: each test schedules a timer, moves
 * time forward with advance, and checks when and how often the action ran. Counter records the
 * loop's currentTime at each tick, so firing times can be compared with multiples of the interval.
 * The fixture resets the main run loop before each test, and the first test's 0.3 expectation
 * shows that time then starts from zero.
 */
#include "foundation/NSTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class NSTimerTest : public ::testing::Test {
protected:
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }
};

namespace {
struct Counter {
    std::vector<double> firings;
    void tick() { firings.push_back(NSRunLoop::mainRunLoop().currentTime()); }
};
}  // namespace

TEST_F(NSTimerTest, RepeatingTimerFiresOnItsRhythmWithoutDrift) {
    auto counter = std::make_shared<Counter>();
    auto timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        0.3, counter, &Counter::tick, {}, true);
    // Advancing 1.0 s covers firings at 0.3, 0.6 and 0.9; the next one, at 1.2, is past the end.
    loop().advance(1.0);
    EXPECT_EQ(counter->firings, (std::vector<double>{0.3, 0.6, 0.9}));
    // Many periods later the timer is still exactly on its rhythm.
    loop().advance(299.0);
    // After 300 s in all, one firing every 0.3 s gives 1000.
    EXPECT_EQ(counter->firings.size(), 1000u);
    EXPECT_DOUBLE_EQ(counter->firings.back(), 300.0);
}

TEST_F(NSTimerTest, OneShotTimerFiresOnceAndBecomesInvalid) {
    int fired = 0;
    auto timer =
        NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(0.1, false, [&](NSTimer&) { ++fired; });
    EXPECT_TRUE(timer->isValid());
    // 0.09 is short of the 0.1 interval, so nothing has fired yet.
    loop().advance(0.09);
    EXPECT_EQ(fired, 0);
    loop().advance(1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(NSTimerTest, InvalidatingFromInsideATickStopsFurtherTicks) {
    int fired = 0;
    auto timer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(0.1, true, [&](NSTimer& t) {
        if (++fired == 2) {
            t.invalidate();
        }
    });
    // Without the invalidate, one second at 0.1 s would give ten ticks.
    loop().advance(1);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(NSTimerTest, TimerOfADestroyedTargetNeverFiresAgainAndInvalidatesItself) {
    auto counter = std::make_shared<Counter>();
    std::weak_ptr<NSTimer> weakTimer =
        NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
            0.3, counter, &Counter::tick, {}, true);
    loop().advance(0.35);
    ASSERT_EQ(counter->firings.size(), 1u);
    std::weak_ptr<Counter> weakCounter = counter;
    // Dropping the test's only reference must free the counter, so the timer does not hold its
    // target strongly.
    counter.reset();
    loop().advance(1);
    EXPECT_TRUE(weakCounter.expired());
    // The run loop let go of the timer once it found the target gone.
    EXPECT_TRUE(weakTimer.expired());
}

TEST_F(NSTimerTest, TheRunLoopKeepsAScheduledTimerAlive) {
    int fired = 0;
    // The returned timer is discarded, so only the run loop holds it. Ticks at 0.2 through 1.0
    // make five, the last one due at the very end of the advance.
    NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(0.2, true, [&](NSTimer&) { ++fired; });
    loop().advance(1);
    EXPECT_EQ(fired, 5);
}

TEST_F(NSTimerTest, FireRunsTheActionAtOnceAndEndsAOneShotTimer) {
    int fired = 0;
    auto timer =
        NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(5, false, [&](NSTimer&) { ++fired; });
    // fire runs the action now, 5 s before it is due; advancing past 5 s then shows that the
    // invalidated one-shot timer does not run again.
    timer->fire();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
    loop().advance(10);
    EXPECT_EQ(fired, 1);
}
