/*
 * Finds the X11 display connection and window behind an SDL window by asking SDL for its
 * window-manager info; a null window, a failed query or a window on another subsystem yields none,
 * with a reason in whyNot when a pointer is given.
 */
#include "window/SDLX11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

std::optional<SDLX11Window> SDLX11Window::of(SDL_Window* window, std::string* whyNot) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo requires the version to be filled in first, so that SDL knows which
    // layout of the info to fill.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) {
        if (whyNot) {
            *whyNot =
                std::string("the window system says nothing of the window: ") + SDL_GetError();
        }
        return std::nullopt;
    }
    if (info.subsystem != SDL_SYSWM_X11) {
        if (whyNot) {
            *whyNot = "the window is not an X11 window";
        }
        return std::nullopt;
    }
    return SDLX11Window{info.info.x11.display, info.info.x11.window};
}
