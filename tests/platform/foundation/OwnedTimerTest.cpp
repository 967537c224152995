/*
 * Checks that an OwnedTimer handle owns its run-loop timer. Destroying the handle takes the timer
 * off the main run loop at once, and assigning another timer drops the one it held.
 */
#include "foundation/OwnedTimer.h"

#include <gtest/gtest.h>

#include <optional>

class OwnedTimerTest : public ::testing::Test {
protected:
    // Each test starts from a fresh main run loop, so no timer left by another test can tick here.
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }
};

TEST_F(OwnedTimerTest, DestroyingTheHandleStopsItsTimerAtOnce) {
    int ticks = 0;
    {
        std::optional<OwnedTimer> owned = OwnedTimer::scheduled(0.3, true, [&ticks] { ++ticks; });
        loop().advance(0.3);
        ASSERT_EQ(ticks, 1);
        EXPECT_TRUE(owned->isValid());
    }
    // Gone from the run loop, not merely silenced at its next tick.
    EXPECT_FALSE(loop().nextWorkNanoseconds().has_value());
    loop().advance(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(OwnedTimerTest, AnotherTimerReplacesTheOneHeld) {
    int first = 0;
    int second = 0;
    OwnedTimer owned = OwnedTimer::scheduled(0.1, false, [&first] { ++first; });
    // The assignment drops the 0.1 s one-shot before it is due, so only the second timer fires
    // within the second that is advanced.
    owned = OwnedTimer::scheduled(0.2, false, [&second] { ++second; });
    loop().advance(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A one-shot timer that ticked holds nothing more.
    EXPECT_FALSE(owned.isValid());
}
