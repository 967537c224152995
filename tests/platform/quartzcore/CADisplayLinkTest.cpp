/*
 * Tests CADisplayLink on the main NSRunLoop, which the fixture resets before each test. advance
 * moves the loop's time forward and fires links once per frame at its frame rate, 60 per second
 * after a reset. The tests cover frame counts and duration, pausing and invalidation, a target's
 * lifetime, associated objects and when the loop wants frames.
 */
#include "quartzcore/CADisplayLink.h"

#include <gtest/gtest.h>

class CADisplayLinkTest : public ::testing::Test {
protected:
    // Resetting keeps links and frame rates from earlier tests out of this one.
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }
};

TEST_F(CADisplayLinkTest, FiresOncePerFrameWithTheFrameDuration) {
    int frames = 0;
    double duration = 0;
    auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink& l) {
        ++frames;
        duration = l.duration();
    });
    link->addToRunLoopForMode(loop(), NSRunLoopCommonModes);
    loop().advance(1.0);
    EXPECT_EQ(frames, 60);
    EXPECT_NEAR(duration, 1.0 / 60, 1e-9);

    loop().setFramesPerSecond(120);
    loop().advance(0.5);
    // One second at 60 gives 60 frames. At 120 per second, half a second adds 60 more, for 120 in
    // all.
    EXPECT_EQ(frames, 120);
    EXPECT_NEAR(link->duration(), 1.0 / 120, 1e-9);
}

TEST_F(CADisplayLinkTest, PausedAndInvalidatedLinksDoNotFire) {
    int frames = 0;
    auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink& l) {
        // Invalidating from inside its own callback stops the link at three frames, where half a
        // second at 60 would give 30.
        if (++frames == 3) {
            l.invalidate();
        }
    });
    link->addToRunLoopForMode(loop(), NSRunLoopCommonModes);
    link->setPaused(true);
    loop().advance(0.5);
    EXPECT_EQ(frames, 0);
    link->setPaused(false);
    loop().advance(0.5);
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(link->isValid());
}

TEST_F(CADisplayLinkTest, LinkOfADestroyedTargetStopsAndIsReleased) {
    struct Target {
        int frames = 0;
        void step(CADisplayLink&) { ++frames; }
    };
    auto target = std::make_shared<Target>();
    std::weak_ptr<CADisplayLink> weakLink;
    {
        auto link = CADisplayLink::displayLinkWithTargetSelector(target, &Target::step);
        link->addToRunLoopForMode(loop(), NSRunLoopCommonModes);
        // Only a weak reference is kept outside; the link still fires after leaving this scope, so
        // the run loop is holding it.
        weakLink = link;
    }
    loop().advance(0.1);
    // 0.1 s at 60 frames per second gives 6 frames.
    EXPECT_EQ(target->frames, 6);
    target.reset();
    loop().advance(0.1);
    // Once the target is gone, the next advance lets the loop drop the link, so the weak reference
    // expires.
    EXPECT_TRUE(weakLink.expired());
}

TEST_F(CADisplayLinkTest, CarriesValuesOfItsUserAsAssociatedObjects) {
    // The address of a static int serves as the key, and values are stored as std::any.
    static const int key = 0;
    auto link = CADisplayLink::displayLinkWithBlock([](CADisplayLink&) {});
    EXPECT_EQ(link->associatedObject(&key), nullptr);
    link->setAssociatedObject(&key, std::any(2));
    ASSERT_NE(link->associatedObject(&key), nullptr);
    EXPECT_EQ(std::any_cast<int>(*link->associatedObject(&key)), 2);
}

// The loop wants frames only while an added link is unpaused and valid.
TEST_F(CADisplayLinkTest, WantsFramesOnlyWhileAddedRunningAndValid) {
    auto link = CADisplayLink::displayLinkWithBlock([](CADisplayLink&) {});
    EXPECT_FALSE(loop().wantsFrames());
    link->addToRunLoopForMode(loop(), NSRunLoopCommonModes);
    EXPECT_TRUE(loop().wantsFrames());
    link->setPaused(true);
    EXPECT_FALSE(loop().wantsFrames());
    link->setPaused(false);
    EXPECT_TRUE(loop().wantsFrames());
    link->invalidate();
    EXPECT_FALSE(loop().wantsFrames());
}
