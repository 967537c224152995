/*
 * Feeds synthetic SDL events to an SDLWindowHost through the SDL event queue and checks where they
 * end up. Wheel events scroll the UIScrollView under the pointer. Text input events go to the text
 * handler. Editing keys go to the editing-key handler unless a registered shortcut claims them.
 * Each push queues all its events and then runs one frame, so the events of one push are handled
 * in that frame in the order given.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"
#include "window/SDLWindowHost.h"

namespace {

using EditingKey = SDLWindowHost::EditingKey;

// The pointer sits at (50, 50), inside the list. preciseY carries the fractional steps and y the
// steps truncated toward zero, so -1.5 gives y = -1.
SDL_Event wheel(float steps, Uint32 direction) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = steps;
    event.wheel.y = static_cast<Sint32>(steps);
    event.wheel.direction = direction;
    event.wheel.mouseX = 50;
    event.wheel.mouseY = 50;
    return event;
}

SDL_Event textInput(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL_strlcpy cuts the text to the fixed-size buffer and always terminates it.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    return event;
}

SDL_Event key(SDL_Keycode keycode, Uint16 modifiers, bool repeat) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // repeat marks an auto-repeated press of a held key.
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    return event;
}

// A 100 x 100 window that is a list 400 points long, on the display-less video driver.
class SDLWindowHostInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
        list_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
        // Content four times the window's height leaves 300 points to scroll.
        list_->setContentSize(CGSizeMake(100, 400));
        window_->addSubview(list_);
        try {
            // The host's constructor throws std::runtime_error when it cannot make a window, and
            // the test is then skipped rather than failed.
            host_ = std::make_unique<SDLWindowHost>(window_, SDLWindowHost::Options{});
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << "no window under the dummy video driver: " << error.what();
        }
    }

    void TearDown() override {
        host_.reset();
        window_.reset();
        NSRunLoop::resetMainRunLoop();
    }

    void push(std::vector<SDL_Event> events) {
        for (SDL_Event& event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        // runFrames returns false once the loop has stopped, as EscapeEndsTheLoop shows, so this
        // asserts that the loop is still running after the frame.
        ASSERT_TRUE(host_->runFrames(1));
    }

    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIScrollView> list_;
    std::unique_ptr<SDLWindowHost> host_;
};

TEST_F(SDLWindowHostInputTest, TheWheelScrollsWhatIsUnderThePointer) {
    // A downward 1.5 steps moves the offset from 0 to 60; together with the next check, the
    // numbers fit 40 points a step.
    push({wheel(-1.5f, SDL_MOUSEWHEEL_NORMAL)});
    EXPECT_EQ(list_->contentOffset().y, 60);
    // Values that the desktop flipped for natural scrolling are taken as they come.
    push({wheel(0.5f, SDL_MOUSEWHEEL_FLIPPED)});
    // Half a step up with the FLIPPED direction moves the offset back by 20, to 40, so the flag
    // does not reverse the sign.
    EXPECT_EQ(list_->contentOffset().y, 40);
}

TEST_F(SDLWindowHostInputTest, TypedTextAndEditingKeysGoToTheirHandlers) {
    std::string typed;
    std::vector<EditingKey> edits;
    host_->setTextInputHandler([&typed](const std::string& text) { typed += text; });
    host_->setEditingKeyHandler([&edits](EditingKey key) { edits.push_back(key); });
    int shortcuts = 0;
    // With this shortcut registered, the Ctrl+Backspace press below is expected to count as a
    // shortcut and not as an edit.
    host_->addShortcut("ctrl+backspace", [&shortcuts] { ++shortcuts; });
    // The plain 'a' press at the end is expected to add neither text nor an edit, and the two text
    // events are the only source of typed text.
    push({textInput("\u00E9"), textInput("\u2192"), key(SDLK_BACKSPACE, KMOD_NONE, false),
          key(SDLK_BACKSPACE, KMOD_NONE, true), key(SDLK_LEFT, KMOD_LSHIFT, false),
          key(SDLK_RIGHT, KMOD_NONE, false), key(SDLK_HOME, KMOD_NONE, false),
          key(SDLK_END, KMOD_NONE, false), key(SDLK_UP, KMOD_NONE, false),
          key(SDLK_DOWN, KMOD_NONE, true), key(SDLK_PAGEUP, KMOD_NONE, false),
          key(SDLK_PAGEDOWN, KMOD_NONE, false), key(SDLK_BACKSPACE, KMOD_LCTRL, false),
          key(SDLK_a, KMOD_NONE, false)});
    EXPECT_EQ(typed, "\u00E9\u2192");
    // A held key repeats; with Ctrl it is a shortcut, not an edit.
    EXPECT_EQ(edits, (std::vector<EditingKey>{EditingKey::Backspace, EditingKey::Backspace,
                                              EditingKey::Left, EditingKey::Right, EditingKey::Home,
                                              EditingKey::End, EditingKey::Up, EditingKey::Down,
                                              EditingKey::PageUp, EditingKey::PageDown}));
    EXPECT_EQ(shortcuts, 1);
}

}  // namespace
