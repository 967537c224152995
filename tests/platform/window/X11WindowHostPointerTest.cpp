/*
 * Checks the pointer reports an X11 window host passes to its input handler, one synthetic X event
 * per case. describe turns each report into a string and appends it to reports_, so a case lists
 * the expected strings in order. Each case clears reports_, delivers its event through the probe
 * and runs one frame before comparing. All cases share one host in sequence, so each release
 * follows the press from an earlier case.
 */
#include "window/X11WindowHost.h"
#include "window/X11WindowHostProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "platform/window/X11TestEvents.h"
#include "platform/window/XvfbServer.h"
#include "uikit/UIWindow.h"

namespace {

using Activity = X11WindowHost::PointerActivity;
using Events = X11TestEvents;

// Coordinates are truncated toward zero, so 30.7 prints as 30.
std::string at(CGPoint point) {
    return std::to_string(static_cast<int>(point.x)) + "," +
           std::to_string(static_cast<int>(point.y));
}

// What the host reported, as "Hovered 30,20", "Pressed 10,10", "Secondary 10,10",
// "Released" or "Left".
std::string describe(Activity activity, CGPoint point) {
    // Released and Left carry no point, so their strings name none.
    switch (activity) {
        case Activity::Hovered:
            return "Hovered " + at(point);
        case Activity::Pressed:
            return "Pressed " + at(point);
        case Activity::SecondaryPressed:
            return "Secondary " + at(point);
        case Activity::Released:
            return "Released";
        case Activity::Left:
            return "Left";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// A host on an X server of the test's own whose pointer reports the test reads.
class X11WindowHostPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.emplace();
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server for the window: " << server_->failure();
        }
        setenv("DISPLAY", server_->display().c_str(), 1);
        // Each test gets a fresh main run loop on the steady clock; TearDown resets it again
        // before the server is stopped.
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 120, 80));
        host_ = std::make_unique<X11WindowHost>(window_, X11WindowHost::Options{});
        host_->setInput({.pointer = [this](Activity activity, CGPoint point) {
            reports_.push_back(describe(activity, point));
        }});
        // Zero when the server has no input extension; the test asserts on it because its touch
        // cases need it.
        opcode_ = Events::inputOpcode(server_->display());
    }

    void TearDown() override {
        host_.reset();
        window_.reset();
        NSRunLoop::resetMainRunLoop();
        unsetenv("DISPLAY");
        server_.reset();
    }

    std::optional<XvfbServer> server_;
    std::shared_ptr<UIWindow> window_;
    std::unique_ptr<X11WindowHost> host_;
    std::vector<std::string> reports_;
    std::uint8_t opcode_ = 0;
};

TEST_F(X11WindowHostPointerTest, ReportsHoveringPressesReleasesAndLeaving) {
    ASSERT_NE(opcode_, 0) << "the X server has no input extension";
    struct Case {
        const char* what;
        Events::Bytes event;
        std::vector<std::string> reports;
    };
    // The touch events use the opcode read in SetUp, so these cases are built only after the
    // assertion above.
    const Case cases[] = {
        {"the mouse moves with no button down", Events::motion(30, 20, 0), {"Hovered 30,20"}},
        {"the mouse drags with its button down", Events::motion(30, 20, XCB_BUTTON_MASK_1), {}},
        {"a left press", Events::button(true, 1, 10, 10), {"Pressed 10,10"}},
        {"a right press", Events::button(true, 3, 10, 10), {"Pressed 10,10", "Secondary 10,10"}},
        {"a finger goes down",
         Events::touch(opcode_, XCB_INPUT_TOUCH_BEGIN, 1, 10, 10),
         {"Pressed 10,10"}},
        {"a left release", Events::button(false, 1, 10, 10), {"Released"}},
        {"a right release", Events::button(false, 3, 10, 10), {}},
        {"a finger lifts", Events::touch(opcode_, XCB_INPUT_TOUCH_END, 1, 10, 10), {"Released"}},
        {"the pointer leaves the window", Events::leave(), {"Left"}},
        {"the window loses the focus", Events::focusOut(), {"Left"}},
        {"the window is exposed", Events::expose(120, 80), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so each comparison sees only the reports caused by that case's own
        // event.
        reports_.clear();
        X11WindowHostProbe(*host_).deliverEvent(c.event);
        X11WindowHostProbe(*host_).runFrames(1);
        EXPECT_EQ(reports_, c.reports);
    }
}

}  // namespace
