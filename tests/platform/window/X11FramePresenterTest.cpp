/*
 * Checks that X11FramePresenter keeps a frame pending when one of its images cannot be sent to the
 * X server, and sends that drawing with the next frame. Each test starts its own virtual X server,
 * maps a 120 x 80 X window and presents into it a white UIWindow holding a red view. An
 * image-sender hook lets each case fail one chosen image.
 */
#include "window/X11FramePresenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "foundation/NSRunLoop.h"
#include "foundation/VirtualClock.h"
#include "platform/render/PixelExpectations.h"
#include "platform/window/XvfbServer.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"
#include "window/X11Connection.h"

namespace {

// A white 120 x 80 window with a red view, presented into a mapped X11 window of a server
// of the test's own, whose images the test can make fail.
class X11FramePresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.emplace();
        // Without a server there is nothing to present into, so the test is skipped rather than
        // failed.
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server for the window: " << server_->failure();
        }
        NSRunLoop::resetMainRunLoop(std::make_unique<VirtualClock>());
        connection_.emplace(server_->display().c_str());
        xcb_connection_t* c = connection_->get();
        xWindow_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, xWindow_, connection_->root(), 0, 0, 120, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, connection_->screen()->root_visual, 0,
                          nullptr);
        xcb_map_window(c, xWindow_);
        xcb_flush(c);
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 120, 80));
        window_->setBackgroundColor(UIColor::whiteColor());
        red_ = std::make_shared<UIView>(CGRectMake(20, 10, 40, 30));
        red_->setBackgroundColor(UIColor::redColor());
        window_->addSubview(red_);
        presenter_ = std::make_unique<X11FramePresenter>(*connection_, xWindow_);
        presenter_->setWindowSize(120, 80);
    }

    void TearDown() override {
        // Teardown runs in reverse of setup. The presenter goes before the connection it was
        // given, and the connection before the server it talks to.
        presenter_.reset();
        red_.reset();
        window_.reset();
        connection_.reset();
        NSRunLoop::resetMainRunLoop();
        server_.reset();
    }

    bool present() {
        window_->layoutIfNeeded();
        // Layout comes first so that the frame draws the views where they now stand.
        return presenter_->present(*window_, 1);
    }

    std::optional<XvfbServer> server_;
    std::optional<X11Connection> connection_;
    xcb_window_t xWindow_ = XCB_NONE;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> red_;
    std::unique_ptr<X11FramePresenter> presenter_;
};

TEST_F(X11FramePresenterTest, AFrameThatCouldNotBeSentIsRepairedByTheNext) {
    struct Case {
        const char* name;
        // Which of the frame's images fails: the first, or the first after one went.
        int sentBeforeFailing;
    } cases[] = {
        {"the first image cannot be sent", 0},
        {"an image after the first cannot be sent", 1},
    };
    // The first frame must succeed so that each case starts from a window already showing the red
    // view on white.
    ASSERT_TRUE(present());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two views change: the frame sends two rectangles.
        red_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1));
        auto other = std::make_shared<UIView>(CGRectMake(90, 60, 10, 10));
        other->setBackgroundColor(UIColor::redColor());
        window_->addSubview(other);
        int sent = 0;
        bool failed = false;
        X11FramePresenter* presenter = presenter_.get();
        // Fails exactly one image per frame. When sentBeforeFailing is 0 the first call fails;
        // when it is 1 the first succeeds and the second fails. The failed flag lets every later
        // image through.
        presenter_->setImageSender([&](const X11FramePresenter::Area&, const std::uint8_t*, int) {
            if (!failed && sent == c.sentBeforeFailing) {
                failed = true;
                return false;
            }
            ++sent;
            return true;
        });
        // A frame with a failed image reports false and still wants to be shown.
        EXPECT_FALSE(present());
        EXPECT_TRUE(presenter->wantsToShow());
        presenter_->setImageSender(nullptr);
        // The window still shows the old colour.
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(40, 25)), {255, 0, 0, 255}));
        // The next frame changes nothing of its own, yet sends what the failed one drew.
        EXPECT_TRUE(present());
        // (40, 25) lies inside the red view, which spans 20..60 by 10..40, and (95, 65) inside the
        // added view at 90..100 by 60..70; (5, 5) touches neither.
        EXPECT_FALSE(presenter_->wantsToShow());
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(40, 25)), {0, 255, 0, 255}));
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(95, 65)), {255, 0, 0, 255}));
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(5, 5)), {255, 255, 255, 255}));
        // Puts the window back to one red view so that the next case starts from the same picture.
        other->removeFromSuperview();
        red_->setBackgroundColor(UIColor::redColor());
        ASSERT_TRUE(present());
        EXPECT_TRUE(
            PixelNear(presenter_->presentedPixelAtPoint(CGPointMake(40, 25)), {255, 0, 0, 255}));
    }
}

}  // namespace
