/*
 * Checks KeyRepeat on a manually advanced run loop. A press runs the action at once and again
 * every 0.3 s until release, a second press restarts that rhythm, and destroying the object stops
 * it.
 */
#include "keyboard/KeyRepeat.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/NSRunLoop.h"

class KeyRepeatTest : public ::testing::Test {
protected:
    // Each test starts on a fresh loop, so no timer left from another test can fire into it.
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    void wait(double seconds) { NSRunLoop::mainRunLoop().advance(seconds); }
    int actions = 0;
};

TEST_F(KeyRepeatTest, ActsAtOnceAndAtEveryIntervalUntilReleased) {
    KeyRepeat key([this] { ++actions; });
    key.press();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(key.isRepeating());
    struct Step {
        double wait;
        int actions;
    };
    // The waits add up. At 0.29 s there is no repeat; 0.30 s gives the second action, and 0.60 s
    // and 0.90 s give the third and fourth.
    const Step steps[] = {{0.29, 1}, {0.01, 2}, {0.3, 3}, {0.3, 4}};
    for (const Step& step : steps) {
        wait(step.wait);
        EXPECT_EQ(actions, step.actions);
    }
    key.release();
    EXPECT_FALSE(key.isRepeating());
    wait(1.0);
    EXPECT_EQ(actions, 4);
}

TEST_F(KeyRepeatTest, APressWhileRepeatingStartsTheRhythmAgain) {
    KeyRepeat key([this] { ++actions; });
    key.press();
    wait(0.2);
    // The second press, at 0.2 s, acts at once. The next repeat is due 0.3 s after it, at 0.5 s,
    // not at 0.3 s.
    key.press();
    EXPECT_EQ(actions, 2);
    wait(0.2);
    EXPECT_EQ(actions, 2);
    wait(0.1);
    EXPECT_EQ(actions, 3);
}

TEST_F(KeyRepeatTest, NothingRepeatsOnceTheKeyIsGone) {
    auto key = std::make_unique<KeyRepeat>([this] { ++actions; });
    key->press();
    // Destroying the key without a release cancels its pending repeat.
    key.reset();
    wait(1.0);
    EXPECT_EQ(actions, 1);
}
