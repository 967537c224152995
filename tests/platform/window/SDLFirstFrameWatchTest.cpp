/*
 * Tests SDLFirstFrameWatch, which notes SDL events until the first frame is shown and then tells
 * its handler once whether user input came before it. Window events and key releases do not count,
 * mouse motion counts only with a button held, and key presses, text, wheels, buttons and fingers
 * do. After the first frame the watch ignores further events and frames and lets go of its
 * handler.
 */
#include "window/SDLFirstFrameWatch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

SDL_Event eventOf(Uint32 type, Uint32 buttons = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        // Only motion events carry a button state; other types keep the zeroed event.
        event.motion.state = buttons;
    }
    return event;
}

}  // namespace

TEST(SDLFirstFrameWatch, TellsWhetherInputCameBeforeTheFirstFrame) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        bool inputBefore;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"the window's own events", {eventOf(SDL_WINDOWEVENT), eventOf(SDL_KEYUP)}, false},
        {"a pointer passing over", {eventOf(SDL_MOUSEMOTION)}, false},
        {"a pointer dragging", {eventOf(SDL_MOUSEMOTION, SDL_BUTTON_LMASK)}, true},
        {"a key", {eventOf(SDL_KEYDOWN)}, true},
        {"text", {eventOf(SDL_TEXTINPUT)}, true},
        {"a wheel", {eventOf(SDL_MOUSEWHEEL)}, true},
        {"a button going down", {eventOf(SDL_MOUSEBUTTONDOWN)}, true},
        {"a button going up", {eventOf(SDL_MOUSEBUTTONUP)}, true},
        {"a finger down", {eventOf(SDL_FINGERDOWN)}, true},
        {"a finger moving", {eventOf(SDL_FINGERMOTION)}, true},
        {"a finger up", {eventOf(SDL_FINGERUP)}, true},
        {"a drag, then a pointer passing over",
         {eventOf(SDL_MOUSEMOTION, SDL_BUTTON_LMASK), eventOf(SDL_MOUSEMOTION)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDLFirstFrameWatch watch;
        std::vector<bool> told;
        watch.setHandler([&told](bool inputBefore) { told.push_back(inputBefore); });
        for (const SDL_Event& event : c.events) {
            watch.noteEvent(event);
        }
        // Nothing is told while events arrive; the answer waits for the first frame.
        EXPECT_TRUE(told.empty());
        watch.frameShown();
        EXPECT_EQ(told, std::vector<bool>{c.inputBefore});
    }
}

TEST(SDLFirstFrameWatch, TellsOnceAndIgnoresInputAfterTheFirstFrame) {
    SDLFirstFrameWatch watch;
    int calls = 0;
    watch.setHandler([&calls](bool) { ++calls; });
    watch.frameShown();
    // A key after the first frame changes nothing: inputBefore stays false and the handler is not
    // called again.
    watch.noteEvent(eventOf(SDL_KEYDOWN));
    watch.frameShown();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(watch.inputBefore());
}

TEST(SDLFirstFrameWatch, AHandlerGivenAfterTheFirstFrameIsNeverCalled) {
    SDLFirstFrameWatch watch;
    watch.frameShown();
    bool called = false;
    // The watch has already ended, so this handler is never called.
    watch.setHandler([&called](bool) { called = true; });
    watch.frameShown();
    EXPECT_FALSE(called);
}

TEST(SDLFirstFrameWatch, LetsGoOfItsHandlerAfterTheCall) {
    SDLFirstFrameWatch watch;
    const auto held = std::make_shared<int>(0);
    watch.setHandler([held](bool) {});
    // The handler's copy of held makes the count 2; it falls to 1 once the watch releases the
    // handler after calling it.
    EXPECT_EQ(held.use_count(), 2);
    watch.frameShown();
    EXPECT_EQ(held.use_count(), 1);
}

TEST(SDLFirstFrameWatch, AFrameShownWithoutAHandlerStillEndsTheWatch) {
    SDLFirstFrameWatch watch;
    watch.frameShown();
    // Even without a handler the first frame ends the watch, so this button press is not counted.
    watch.noteEvent(eventOf(SDL_MOUSEBUTTONDOWN));
    EXPECT_FALSE(watch.inputBefore());
}
