/*
 * Checks that SDLFramePresenter recovers from a frame it drew but could not copy into the desktop
 * window. The fixture starts the dummy video driver. It builds a white UIWindow with a red subview
 * and a presenter on a hidden SDL window of the same size. The test swaps in a surface source that
 * fails once, then expects the next present, with nothing newly changed, to copy what the failed
 * frame drew. TearDown frees things in reverse order: the presenter, the views, the SDL window,
 * the video subsystem and then the run loop.
 */
#include "window/SDLFramePresenter.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "foundation/NSRunLoop.h"
#include "foundation/VirtualClock.h"
#include "platform/render/PixelExpectations.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

namespace {

// A white 120 x 80 window with a red view, presented into a desktop window of the video
// system's display-less driver, whose surface the presenter can be made to lose.
class SDLFramePresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver choice is set before the video subsystem starts, since SDL reads it at init;
        // the overwrite flag 1 replaces any value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A VirtualClock drives the main run loop, so nothing here waits on real time; TearDown
        // calls resetMainRunLoop with no clock.
        NSRunLoop::resetMainRunLoop(std::make_unique<VirtualClock>());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video under the dummy driver: " << SDL_GetError();
        }
        // TearDown quits the subsystem only when this flag is set, so a skip at the init check
        // leaves nothing to quit.
        videoStarted_ = true;
        // The window has the same 120 x 80 size as the UIWindow presented into it.
        sdlWindow_ = SDL_CreateWindow("SDLFramePresenterTest", 0, 0, 120, 80, SDL_WINDOW_HIDDEN);
        if (sdlWindow_ == nullptr) {
            GTEST_SKIP() << "no window under the dummy driver: " << SDL_GetError();
        }
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 120, 80));
        window_->setBackgroundColor(UIColor::whiteColor());
        red_ = std::make_shared<UIView>(CGRectMake(20, 10, 40, 30));
        red_->setBackgroundColor(UIColor::redColor());
        window_->addSubview(red_);
        presenter_ = std::make_unique<SDLFramePresenter>(sdlWindow_);
    }

    void TearDown() override {
        // The presenter is destroyed before the SDL window it was built on.
        presenter_.reset();
        red_.reset();
        window_.reset();
        if (sdlWindow_ != nullptr) {
            SDL_DestroyWindow(sdlWindow_);
        }
        if (videoStarted_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        NSRunLoop::resetMainRunLoop();
    }

    // Layout runs first, so a colour change made by the test is part of the drawn frame; every
    // call passes the same second argument, 1.
    bool present() {
        window_->layoutIfNeeded();
        return presenter_->present(*window_, 1);
    }

    bool videoStarted_ = false;
    SDL_Window* sdlWindow_ = nullptr;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> red_;
    std::unique_ptr<SDLFramePresenter> presenter_;
};

TEST_F(SDLFramePresenterTest, AFrameThatCouldNotBeCopiedIsRepairedByTheNext) {
    // A surface of the window's size whose pixels no frame can be converted into.
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 120, 80, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(indexed, nullptr) << SDL_GetError();
    // Each case is one way the surface source can fail: returning no surface at all, or returning
    // the 8-bit indexed surface.
    struct Case {
        const char* name;
        SDL_Surface* failing;
    } cases[] = {
        {"the surface cannot be had", nullptr},
        {"the copy into it fails", indexed},
    };
    // A first good frame puts red at (40, 25), the middle of the view at (20, 10, 40, 30), and the
    // failed frame must leave it there.
    ASSERT_TRUE(present());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turning the view green gives the next present a change to draw.
        red_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1));
        int failures = 1;
        // The source fails on its first call only. failures starts at 1, so the post-decrement
        // compares 1 > 0 and then 0 > 0, and later calls get the real window surface. Both
        // captures are references that must stay alive until setSurfaceSource(nullptr).
        presenter_->setSurfaceSource([&failures, &c](SDL_Window* window) {
            return failures-- > 0 ? c.failing : SDL_GetWindowSurface(window);
        });
        EXPECT_FALSE(present());
        // wantsToShow stays true after the failure: a frame is still owed to the window.
        EXPECT_TRUE(presenter_->wantsToShow());
        // The window still shows the old colour.
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(40, 25)), {255, 0, 0, 255}));
        // The next frame changes nothing of its own, yet copies what the failed one drew.
        EXPECT_TRUE(present());
        EXPECT_FALSE(presenter_->wantsToShow());
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(40, 25)), {0, 255, 0, 255}));
        // (5, 5) lies outside the view, so it must show the window's white background.
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(5, 5)), {255, 255, 255, 255}));
        // nullptr gives the presenter back its own surface source; resetting to red and presenting
        // again means each case starts from a red window.
        presenter_->setSurfaceSource(nullptr);
        red_->setBackgroundColor(UIColor::redColor());
        ASSERT_TRUE(present());
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(40, 25)), {255, 0, 0, 255}));
    }
    // The indexed surface is freed only after the loop, once no source can return it.
    SDL_FreeSurface(indexed);
}

}  // namespace
