/*
 * Tests that a frame presenter which could not get shared memory for its buffer still wants to
 * show, and that it paints the whole picture at the next frame. The fixture starts a headless
 * sway, binds wl_compositor at version 4 and wl_shm, and makes a plain surface. It then puts a
 * virtual clock on the main run loop and builds a white 120 x 80 window with a red 40 x 30 view at
 * (20, 10). TearDown releases these in reverse order and checks with a roundtrip that the
 * compositor raised no protocol error.
 */
#include "window/WaylandFramePresenter.h"

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <sys/mman.h>
#include <cerrno>
#include <memory>
#include <string>

#include "app/HeadlessSway.h"
#include "app/ScopedEnvironment.h"
#include "foundation/NSRunLoop.h"
#include "foundation/VirtualClock.h"
#include "platform/render/PixelExpectations.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"
#include "wayland/WaylandConnection.h"

namespace {

// The compositor's version a presenter needs: buffer scales came with 3, damage in buffer
// pixels with 4.
constexpr std::uint32_t kCompositorVersion = 4;

// The globals a presenter needs, bound from a compositor's registry.
struct PresenterGlobals {
    // Both stay null where the registry offers no such global; SetUp then fails the test.
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
};

// A white 120 x 80 window with a red view, presented into a plain surface of a headless
// sway of the test's own.
class WaylandFramePresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        sway_ = std::make_unique<HeadlessSway>();
        if (!sway_->isRunning()) {
            GTEST_SKIP() << "no Wayland compositor: " << sway_->failure();
        }
        environment_ = std::make_unique<ScopedEnvironment>(sway_->clientEnvironment());
        std::string whyNot;
        connection_ = WaylandConnection::connect(whyNot);
        ASSERT_NE(connection_, nullptr) << whyNot;
        // find looks the global up by interface name; bindAs binds it at the version given.
        if (const auto* compositor = connection_->find(wl_compositor_interface.name)) {
            globals_.compositor = connection_->bindAs<wl_compositor>(
                *compositor, wl_compositor_interface, kCompositorVersion);
        }
        if (const auto* shm = connection_->find(wl_shm_interface.name)) {
            globals_.shm = connection_->bindAs<wl_shm>(*shm, wl_shm_interface, 1);
        }
        ASSERT_NE(globals_.compositor, nullptr);
        ASSERT_NE(globals_.shm, nullptr);
        surface_ = wl_compositor_create_surface(globals_.compositor);
        NSRunLoop::resetMainRunLoop(std::make_unique<VirtualClock>());
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 120, 80));
        window_->setBackgroundColor(UIColor::whiteColor());
        red_ = std::make_shared<UIView>(CGRectMake(20, 10, 40, 30));
        red_->setBackgroundColor(UIColor::redColor());
        window_->addSubview(red_);
        // The presenter is given the shm global and the surface, and it is destroyed before
        // either.
        presenter_ = std::make_unique<WaylandFramePresenter>(globals_.shm, surface_);
    }

    void TearDown() override {
        // Presenter and views go first, then the run loop, the surface, and the globals, with the
        // connection last.
        presenter_.reset();
        red_.reset();
        window_.reset();
        NSRunLoop::resetMainRunLoop();
        if (surface_ != nullptr) {
            wl_surface_destroy(surface_);
        }
        if (globals_.shm != nullptr) {
            wl_shm_destroy(globals_.shm);
        }
        if (globals_.compositor != nullptr) {
            wl_compositor_destroy(globals_.compositor);
        }
        if (connection_ != nullptr) {
            // The roundtrip lets any error for earlier requests reach the client before
            // wl_display_get_error reads it; 0 means there was none.
            connection_->roundtrip();
            EXPECT_EQ(wl_display_get_error(connection_->display()), 0)
                << "the compositor refused a request";
            connection_.reset();
        }
        environment_.reset();
    }

    void draw() {
        window_->layoutIfNeeded();
        // 120 x 80 at scale 1 matches the window, so a point of the window is a pixel of the
        // buffer.
        presenter_->draw(*window_, {120, 80}, 1);
    }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<ScopedEnvironment> environment_;
    std::shared_ptr<WaylandConnection> connection_;
    PresenterGlobals globals_;
    wl_surface* surface_ = nullptr;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> red_;
    std::unique_ptr<WaylandFramePresenter> presenter_;
};

TEST_F(WaylandFramePresenterTest, MemoryThatCouldNotBeHadIsAskedForAgainByTheNextFrame) {
    // Only the first request fails, returning -1 with EMFILE; later requests get a real memfd that
    // closes on exec.
    int failures = 1;
    presenter_->setMemoryFileSource([&failures] {
        if (failures-- > 0) {
            errno = EMFILE;
            return -1;
        }
        return ::memfd_create("WaylandFramePresenterTest", MFD_CLOEXEC);
    });
    draw();
    // No buffer could be attached for the first frame, so the presenter keeps wanting to show.
    EXPECT_FALSE(presenter_->attachNextBuffer());
    EXPECT_TRUE(presenter_->wantsToShow());
    // Nothing changed since, yet the next frame shows the whole picture.
    draw();
    ASSERT_TRUE(presenter_->attachNextBuffer());
    wl_surface_commit(surface_);
    EXPECT_FALSE(presenter_->wantsToShow());
    EXPECT_EQ(presenter_->framesShown(), 1);
    // (40, 25) lies within the red view's 20..60 by 10..40, and (5, 5) lies on the white
    // background. Both are read from the attached buffer.
    EXPECT_TRUE(PixelNear(presenter_->attachedPixelAtPoint(CGPointMake(40, 25)), {255, 0, 0, 255}));
    EXPECT_TRUE(
        PixelNear(presenter_->attachedPixelAtPoint(CGPointMake(5, 5)), {255, 255, 255, 255}));
}

}  // namespace
