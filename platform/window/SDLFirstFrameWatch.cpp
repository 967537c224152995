#include "window/SDLFirstFrameWatch.h"

#include <SDL.h>

#include <utility>

void SDLFirstFrameWatch::noteEvent(const SDL_Event& event) {
    if (shown_) {
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            inputBefore_ = true;
            break;
        case SDL_MOUSEMOTION:
            // A pointer that only passes over the window (as the window maps under it)
            // shows a tooltip only after a pause, never in the first frame.
            inputBefore_ = inputBefore_ || event.motion.state != 0;
            break;
        default:
            break;
    }
}

void SDLFirstFrameWatch::frameShown() {
    if (shown_) {
        return;
    }
    shown_ = true;
    // Taken out first, so that what it holds is let go after its one call.
    const Handler handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) {
        handler(inputBefore_);
    }
}
