#include "window/WaylandSeatInput.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HeadlessSway.h"
#include "app/ScopedEnvironment.h"
#include "foundation/NSRunLoop.h"
#include "platform/window/ControlEventCounter.h"
#include "uikit/UIControl.h"
#include "uikit/UIControlTouchTracker.h"
#include "uikit/UIWindow.h"
#include "wayland/WaylandConnection.h"

namespace {

// The seat's events as a compositor sends them, given straight to the input: a compositor
// of the test's own makes no touch screen. The seat itself is a real one of a
// headless sway; the surface is only compared, never used.
class WaylandSeatInputTest : public ::testing::Test {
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
        if (const auto* seat = connection_->find(wl_seat_interface.name)) {
            seat_ = connection_->bindAs<wl_seat>(*seat, wl_seat_interface, 5);
        }
        ASSERT_NE(seat_, nullptr);
        NSRunLoop::resetMainRunLoop();
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 200, 100));
        for (const CGRect frame : {CGRectMake(0, 0, 100, 100), CGRectMake(100, 0, 100, 100)}) {
            auto control = std::make_shared<UIControl>(frame);
            ControlEventCounter::count(counter_, *control);
            window_->addSubview(control);
        }
        window_->makeKeyAndVisible();
        input_ = std::make_unique<WaylandSeatInput>(seat_, surface(), *window_, windowInput_);
    }

    void TearDown() override {
        input_.reset();
        window_.reset();
        connection_.reset();
        NSRunLoop::resetMainRunLoop();
    }

    wl_surface* surface() { return reinterpret_cast<wl_surface*>(&surfaceStandIn_); }

    void down(std::int32_t id, double x, double y) {
        input_->fingerDown(surface(), id, CGPointMake(x, y));
    }
    void up(std::int32_t id) { input_->fingerUp(id); }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<ScopedEnvironment> environment_;
    std::shared_ptr<WaylandConnection> connection_;
    wl_seat* seat_ = nullptr;
    int surfaceStandIn_ = 0;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<ControlEventCounter> counter_ = std::make_shared<ControlEventCounter>();
    std::vector<WindowInput::PointerActivity> activities_;
    CGPoint lastPoint_{};
    WindowInput windowInput_{
        .pointer = [this](WindowInput::PointerActivity activity, CGPoint point) {
            activities_.push_back(activity);
            lastPoint_ = point;
        }};
    std::unique_ptr<WaylandSeatInput> input_;
};

TEST_F(WaylandSeatInputTest, EachFingerOfTheTouchScreenIsAFingerOfItsOwn) {
    down(1, 50, 50);
    down(2, 150, 50);
    up(2);
    up(1);
    EXPECT_EQ(counter_->upInside, 2);
    EXPECT_EQ(activities_,
              (std::vector<WindowInput::PointerActivity>{WindowInput::PointerActivity::Pressed,
                                                         WindowInput::PointerActivity::Pressed}));
}

// The secondary button asks what lies under the pointer: it is told after the press, both
// where the pointer is; the first button is a press alone.
TEST_F(WaylandSeatInputTest, TheSecondaryButtonIsToldWithThePointersPlace) {
    using Activity = WindowInput::PointerActivity;
    input_->pointerEntered(surface(), CGPointMake(40, 30));
    activities_.clear();
    input_->pointerButton(BTN_RIGHT, true);
    EXPECT_EQ(activities_, (std::vector<Activity>{Activity::Pressed, Activity::SecondaryPressed}));
    EXPECT_EQ(lastPoint_.x, 40);
    EXPECT_EQ(lastPoint_.y, 30);
    input_->pointerButton(BTN_RIGHT, false);
    activities_.clear();
    input_->pointerButton(BTN_LEFT, true);
    EXPECT_EQ(activities_, (std::vector<Activity>{Activity::Pressed}));
    EXPECT_EQ(lastPoint_.x, 40);
    input_->pointerButton(BTN_LEFT, false);
}

// A zoomed panel draws each point as several logical pixels: the surface's points are the
// window's times the zoom.
TEST_F(WaylandSeatInputTest, AZoomedSurfacesPointsAreTheWindowsTimesTheZoom) {
    input_->setZoom(2);
    input_->pointerEntered(surface(), CGPointMake(150, 50));
    EXPECT_EQ(lastPoint_.x, 75);
    EXPECT_EQ(lastPoint_.y, 25);
    // A finger on the first control that moves twice its margin's width in the surface's
    // points stays within the margin in the window's, and its tap lands.
    const CGFloat edge = 100 + UIControlTouchTracker::kTrackingMargin;
    down(1, 20, 50);
    input_->fingerMoved(1, CGPointMake(2 * edge - 10, 50));
    up(1);
    EXPECT_EQ(counter_->upInside, 1);
}

TEST_F(WaylandSeatInputTest, AFingerEndsWhereItLastMoved) {
    down(1, 50, 50);
    // Beyond the margin that a finger may stray from its control.
    input_->fingerMoved(1, CGPointMake(100 + UIControlTouchTracker::kTrackingMargin + 20, 50));
    up(1);
    // The finger left the control it went down on.
    EXPECT_EQ(counter_->upInside, 0);
}

TEST_F(WaylandSeatInputTest, ACancelledTouchScreenCancelsEveryFinger) {
    down(1, 50, 50);
    down(2, 150, 50);
    input_->fingersCancelled();
    up(1);
    up(2);
    EXPECT_EQ(counter_->upInside, 0);
    EXPECT_EQ(counter_->cancelled, 2);
}

TEST_F(WaylandSeatInputTest, TouchesOnOtherSurfacesAndUnknownFingersAreIgnored) {
    int other = 0;
    input_->fingerDown(reinterpret_cast<wl_surface*>(&other), 1, CGPointMake(50, 50));
    up(1);
    up(7);
    EXPECT_EQ(counter_->upInside, 0);
    EXPECT_TRUE(activities_.empty());
}

TEST_F(WaylandSeatInputTest, ThePointerWithItsLeftButtonDownIsOneFinger) {
    constexpr std::uint32_t kLeft = 0x110;
    constexpr std::uint32_t kRight = 0x111;
    using Activity = WindowInput::PointerActivity;
    input_->pointerEntered(surface(), CGPointMake(50, 50));
    input_->pointerButton(kRight, true);
    input_->pointerButton(kRight, false);
    EXPECT_EQ(counter_->upInside, 0);
    input_->pointerButton(kLeft, true);
    input_->pointerButton(kLeft, false);
    EXPECT_EQ(counter_->upInside, 1);
    // A press that leaves the panel is cancelled.
    input_->pointerButton(kLeft, true);
    input_->pointerLeft();
    EXPECT_EQ(counter_->cancelled, 1);
    EXPECT_EQ(activities_, (std::vector<Activity>{Activity::Hovered, Activity::Pressed,
                                                  Activity::SecondaryPressed, Activity::Pressed,
                                                  Activity::Pressed, Activity::Left}));
}

}  // namespace
