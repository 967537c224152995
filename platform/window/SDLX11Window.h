#pragma once

#include <optional>
#include <string>

struct SDL_Window;
struct _XDisplay;

// The X11 window behind an SDL window, and the connection it is on.
struct SDLX11Window {
    _XDisplay* display = nullptr;
    unsigned long window = 0;

    // None for a window that is no X11 one (or no window), with why in whyNot when asked.
    static std::optional<SDLX11Window> of(SDL_Window* window, std::string* whyNot = nullptr);
};
