#include "window/WaylandFramePresenter.h"

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <sys/mman.h>
#include <cerrno>
#include <cstring>
#include <memory>

#include "app/HeadlessSway.h"
#include "app/ScopedEnvironment.h"
#include "foundation/NSRunLoop.h"
#include "foundation/VirtualClock.h"
#include "platform/render/PixelExpectations.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

namespace {

// The compositor's version a presenter needs: buffer scales came with 3, damage in buffer
// pixels with 4.
constexpr std::uint32_t kCompositorVersion = 4;

// The globals a presenter needs, bound from a compositor's registry.
struct PresenterGlobals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* globals = static_cast<PresenterGlobals*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            globals->compositor = static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, kCompositorVersion));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            globals->shm =
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        }
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}
};

const wl_registry_listener kRegistryListener = {PresenterGlobals::global,
                                                PresenterGlobals::globalRemove};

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
        display_ = wl_display_connect(nullptr);
        ASSERT_NE(display_, nullptr);
        registry_ = wl_display_get_registry(display_);
        wl_registry_add_listener(registry_, &kRegistryListener, &globals_);
        wl_display_roundtrip(display_);
        ASSERT_NE(globals_.compositor, nullptr);
        ASSERT_NE(globals_.shm, nullptr);
        surface_ = wl_compositor_create_surface(globals_.compositor);
        NSRunLoop::resetMainRunLoop(std::make_unique<VirtualClock>());
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 120, 80));
        window_->setBackgroundColor(UIColor::whiteColor());
        red_ = std::make_shared<UIView>(CGRectMake(20, 10, 40, 30));
        red_->setBackgroundColor(UIColor::redColor());
        window_->addSubview(red_);
        presenter_ = std::make_unique<WaylandFramePresenter>(globals_.shm, surface_);
    }

    void TearDown() override {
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
        if (registry_ != nullptr) {
            wl_registry_destroy(registry_);
        }
        if (display_ != nullptr) {
            wl_display_roundtrip(display_);
            EXPECT_EQ(wl_display_get_error(display_), 0) << "the compositor refused a request";
            wl_display_disconnect(display_);
        }
        environment_.reset();
    }

    void draw() {
        window_->layoutIfNeeded();
        presenter_->draw(*window_, {120, 80}, 1);
    }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<ScopedEnvironment> environment_;
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    PresenterGlobals globals_;
    wl_surface* surface_ = nullptr;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> red_;
    std::unique_ptr<WaylandFramePresenter> presenter_;
};

TEST_F(WaylandFramePresenterTest, MemoryThatCouldNotBeHadIsAskedForAgainByTheNextFrame) {
    int failures = 1;
    presenter_->setMemoryFileSource([&failures] {
        if (failures-- > 0) {
            errno = EMFILE;
            return -1;
        }
        return ::memfd_create("WaylandFramePresenterTest", MFD_CLOEXEC);
    });
    draw();
    EXPECT_FALSE(presenter_->attachNextBuffer());
    EXPECT_TRUE(presenter_->wantsToShow());
    // Nothing changed since, yet the next frame shows the whole picture.
    draw();
    ASSERT_TRUE(presenter_->attachNextBuffer());
    wl_surface_commit(surface_);
    EXPECT_FALSE(presenter_->wantsToShow());
    EXPECT_EQ(presenter_->framesShown(), 1);
    EXPECT_TRUE(PixelNear(presenter_->attachedPixelAtPoint(CGPointMake(40, 25)), {255, 0, 0, 255}));
    EXPECT_TRUE(
        PixelNear(presenter_->attachedPixelAtPoint(CGPointMake(5, 5)), {255, 255, 255, 255}));
}

}  // namespace
