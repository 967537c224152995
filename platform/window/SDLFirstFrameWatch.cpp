#include "window/SDLFirstFrameWatch.h"

#include <SDL.h>

void SDLFirstFrameWatch::noteEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_MOUSEWHEEL:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            noteInput();
            break;
        case SDL_MOUSEMOTION:
            // A pointer that only passes over the window (as the window maps under it)
            // shows a tooltip only after a pause, never in the first frame.
            if (event.motion.state != 0) {
                noteInput();
            }
            break;
        default:
            break;
    }
}
