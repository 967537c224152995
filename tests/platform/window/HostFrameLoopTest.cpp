/*
 * Exercises HostFrameLoop against the main NSRunLoop and a key window: when it reports a redraw,
 * how it changes and hands back the screen's scale, how run and runFrames drive a step callback
 * until quit or stop, and which wait it computes before the next frame. The fixture resets the
 * main run loop around each test and restores UIScreen's scale, because setScale changes shared
 * state that later tests would otherwise see.
 */
#include "window/HostFrameLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "foundation/NSRunLoop.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

// One refresh at 60 frames a second in nanoseconds, the pace the loop has before any rate is set.
constexpr std::int64_t kFrame = 16'666'667;

// A window on a fresh virtual clock; the screen's scale is put back after each test.
class HostFrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 50));
        window_->makeKeyAndVisible();
    }

    void TearDown() override {
        window_.reset();
        UIScreen::mainScreen().setScale(screenScale_);
        NSRunLoop::resetMainRunLoop();
    }

    std::shared_ptr<UIWindow> window_;
    // Read when the fixture is built, before any test changes the scale, so TearDown can put it
    // back.
    CGFloat screenScale_ = UIScreen::mainScreen().scale();
};

TEST_F(HostFrameLoopTest, NeedsAWindow) {
    // A null window is refused at construction with std::invalid_argument.
    EXPECT_THROW(HostFrameLoop(nullptr), std::invalid_argument);
}

TEST_F(HostFrameLoopTest, DrawsOnceForEachChangeTheWindowShows) {
    HostFrameLoop loop(window_);
    // The first frame draws the window whatever changed.
    EXPECT_TRUE(loop.takeRedraw());
    // A second take in the same frame is false: taking the redraw clears it.
    EXPECT_FALSE(loop.takeRedraw());
    NSRunLoop::mainRunLoop().runFrame();
    // The frame after the first draw still reports a redraw; only the frame after that is quiet.
    EXPECT_TRUE(loop.takeRedraw());
    NSRunLoop::mainRunLoop().runFrame();
    EXPECT_FALSE(loop.takeRedraw());
    // Marking the window as needing display makes the next frame report a redraw again.
    window_->setNeedsDisplayInWindow();
    NSRunLoop::mainRunLoop().runFrame();
    EXPECT_TRUE(loop.takeRedraw());
}

TEST_F(HostFrameLoopTest, TheWindowOutlivesTheLoopWithoutCallingIt) {
    auto loop = std::make_unique<HostFrameLoop>(window_);
    // The loop goes first, so the frame below must not reach back into it.
    loop.reset();
    window_->setNeedsDisplayInWindow();
    NSRunLoop::mainRunLoop().runFrame();
    // With nobody to draw it, the window keeps waiting to be drawn.
    EXPECT_TRUE(window_->needsDisplayInWindow());
}

TEST_F(HostFrameLoopTest, ANewScaleRedrawsTheWindowAndGoesBackWithTheLoop) {
    // Starting from 3 shows that the loop restores the scale it found when it is destroyed, not a
    // fixed default.
    UIScreen::mainScreen().setScale(3);
    {
        HostFrameLoop loop(window_);
        loop.takeRedraw();
        loop.setScale(2);
        EXPECT_EQ(loop.scale(), 2);
        EXPECT_EQ(UIScreen::mainScreen().scale(), 2);
        EXPECT_TRUE(loop.takeRedraw());
        // Setting the scale it already has asks for no redraw.
        loop.setScale(2);
        EXPECT_FALSE(loop.takeRedraw());
    }
    EXPECT_EQ(UIScreen::mainScreen().scale(), 3);
}

TEST_F(HostFrameLoopTest, RunsTheStepUntilItEndsAndAnswersTheStatus) {
    HostFrameLoop loop(window_);
    int steps = 0;
    // run calls the step while it returns true; quit(4) on the third call makes isRunning false,
    // so that step returns false and run answers the status given to quit.
    EXPECT_EQ(loop.run([&] {
        if (++steps == 3) {
            loop.quit(4);
        }
        return loop.isRunning();
    }),
              4);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(loop.isRunning());
}

TEST_F(HostFrameLoopTest, RunsNoMoreFramesThanAskedNorAfterTheEnd) {
    HostFrameLoop loop(window_);
    int steps = 0;
    const auto step = [&] {
        ++steps;
        return loop.isRunning();
    };
    // runFrames answers whether the loop still runs; after stop the second call runs the step
    // once, which sees isRunning false, and ends, and a stop leaves exit status 0.
    EXPECT_TRUE(loop.runFrames(2, step));
    EXPECT_EQ(steps, 2);
    loop.stop();
    EXPECT_FALSE(loop.runFrames(2, step));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(loop.exitStatus(), 0);
}

TEST_F(HostFrameLoopTest, WaitsForInputOnlyWhenNothingWantsFrames) {
    HostFrameLoop loop(window_);
    const std::int64_t start = NSRunLoop::mainRunLoop().nowNanoseconds();
    // Waiting to be drawn, the loop runs at the display's pace.
    HostFrameLoop::Wait wait = loop.nextWait(start);
    // With no input timeout the loop does not wait on input, only until the next refresh, 16 whole
    // milliseconds away.
    EXPECT_FALSE(wait.inputTimeout.has_value());
    EXPECT_EQ(wait.notBefore, start + kFrame);
    EXPECT_EQ(wait.millisecondsLeft(), 16);
    // Drawn and with no work due, it sleeps until input.
    loop.takeRedraw();
    NSRunLoop::mainRunLoop().runFrame();
    loop.takeRedraw();
    wait = loop.nextWait(start);
    ASSERT_TRUE(wait.inputTimeout.has_value());
    // -1 is a wait for input without a time limit.
    EXPECT_EQ(*wait.inputTimeout, -1);
}

TEST_F(HostFrameLoopTest, TakesTheDisplaysRefreshRate) {
    HostFrameLoop loop(window_);
    loop.setFramesPerSecond(100);
    const std::int64_t start = NSRunLoop::mainRunLoop().nowNanoseconds();
    EXPECT_EQ(loop.nextWait(start).notBefore, start + 10'000'000);
    // A display that tells no rate keeps the one the loop has.
    loop.setFramesPerSecond(0);
    EXPECT_EQ(loop.nextWait(start).notBefore, start + 10'000'000);
}

}  // namespace
