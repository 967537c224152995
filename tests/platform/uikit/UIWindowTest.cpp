/*
 * Tests when a window asks the main run loop for frames. It should ask only while it is visible
 * and waits to be drawn, or while some view in its tree waits for layout. TearDown releases the
 * window before it resets the loop.
 */
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/NSRunLoop.h"

class UIWindowTest : public ::testing::Test {
protected:
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    void TearDown() override {
        window.reset();
        NSRunLoop::resetMainRunLoop();
    }
    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
};

TEST_F(UIWindowTest, WantsAFrameWhileItWaitsToBeDrawnOrLaidOut) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    window->addSubview(view);
    int drawn = 0;
    window->setDisplayHandler([&drawn](UIWindow&) { ++drawn; });
    window->makeKeyAndVisible();
    EXPECT_TRUE(loop().wantsFrames());
    loop().advance(1.0 / 60);
    // One frame's worth of time draws once through the handler, after which the window asks for no
    // more frames.
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(loop().wantsFrames());

    window->setNeedsDisplayInWindow();
    EXPECT_TRUE(loop().wantsFrames());
    loop().advance(1.0 / 60);
    EXPECT_EQ(drawn, 2);
    EXPECT_FALSE(loop().wantsFrames());

    // A view deep in the tree that waits for layout keeps the window wanting a frame.
    view->setNeedsLayout();
    EXPECT_TRUE(loop().wantsFrames());
    // Layout needs no elapsed time, so a single turn with advance(0) clears it.
    loop().advance(0);
    EXPECT_FALSE(loop().wantsFrames());
}

TEST_F(UIWindowTest, WantsNoFramesToDrawWhenNothingShowsIt) {
    window->makeKeyAndVisible();
    loop().advance(1.0 / 60);
    // No display handler is set here, and the test expects a redraw request then to ask for no
    // frame.
    window->setNeedsDisplayInWindow();
    EXPECT_FALSE(loop().wantsFrames());
}
