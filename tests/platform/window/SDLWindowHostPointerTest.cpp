/*
 * Checks the pointer reports that SDLWindowHost gives its pointer handler for single synthetic
 * mouse, finger and window events. SetUp installs a handler that turns each report into a string
 * with describe. For each event the test clears reports_, pushes the event, runs one frame and
 * compares the collected strings with the expected ones. One host serves all cases in order, so a
 * release case follows the press before it.
 */
#include "window/SDLWindowHost.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "uikit/UIWindow.h"

namespace {

using Activity = SDLWindowHost::PointerActivity;

// buttons is the mask of held buttons; 0 means the mouse merely hovers.
SDL_Event motion(int x, int y, Uint32 buttons) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = buttons;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event button(Uint32 type, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    // The button state follows the event type, so a down event is pressed and an up event is
    // released.
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = 10;
    event.button.y = 10;
    return event;
}

// x and y stay zero, which is why a finger press is expected as "Pressed 0,0".
SDL_Event finger(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 1;
    return event;
}

SDL_Event windowEvent(Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

// The casts truncate toward zero, so 30.9 prints as 30.
std::string at(CGPoint point) {
    return std::to_string(static_cast<int>(point.x)) + "," +
           std::to_string(static_cast<int>(point.y));
}

// What the host reported, as "Hovered 30,20", "Pressed 10,10", "Secondary 10,10",
// "Released" or "Left".
std::string describe(Activity activity, CGPoint point) {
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
    // Reached only if activity holds a value outside the listed enumerators.
    return "?";
}

// A host on the video system's display-less driver whose pointer reports the test reads.
class SDLWindowHostPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 120, 80));
        try {
            host_ = std::make_unique<SDLWindowHost>(window_, SDLWindowHost::Options{});
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << "no window under the dummy video driver: " << error.what();
        }
        // The handler captures this and writes to reports_, so the host must go before reports_;
        // TearDown resets host_ first.
        host_->setPointerHandler([this](Activity activity, CGPoint point) {
            reports_.push_back(describe(activity, point));
        });
    }

    void TearDown() override {
        host_.reset();
        window_.reset();
        NSRunLoop::resetMainRunLoop();
    }

    std::shared_ptr<UIWindow> window_;
    std::unique_ptr<SDLWindowHost> host_;
    std::vector<std::string> reports_;
};

TEST_F(SDLWindowHostPointerTest, ReportsHoveringPressesReleasesAndLeaving) {
    struct Case {
        const char* what;
        SDL_Event event;
        std::vector<std::string> reports;
    };
    // A right press is expected to report a press followed by a secondary press, and its release
    // reports nothing. A drag with the left button held reports nothing. Leaving the window and
    // losing focus both report Left, and an exposure reports nothing.
    const Case cases[] = {
        {"the mouse moves with no button down", motion(30, 20, 0), {"Hovered 30,20"}},
        {"the mouse drags with its button down", motion(30, 20, SDL_BUTTON_LMASK), {}},
        {"a left press", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), {"Pressed 10,10"}},
        {"a right press",
         button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT),
         {"Pressed 10,10", "Secondary 10,10"}},
        {"a finger goes down", finger(SDL_FINGERDOWN), {"Pressed 0,0"}},
        {"a left release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), {"Released"}},
        {"a right release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), {}},
        {"a finger lifts", finger(SDL_FINGERUP), {"Released"}},
        {"the pointer leaves the window", windowEvent(SDL_WINDOWEVENT_LEAVE), {"Left"}},
        {"the window loses the focus", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {"Left"}},
        {"the window is exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.clear();
        SDL_Event event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // The result of runFrames is not checked; only the reports matter here.
        host_->runFrames(1);
        EXPECT_EQ(reports_, c.reports);
    }
}

}  // namespace
