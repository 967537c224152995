#pragma once

#include <string>

struct SDL_Window;

// Makes a desktop window a panel that never takes the keyboard focus, on X11: the window
// manager is told that it takes no input (WM_HINTS) and is offered no WM_TAKE_FOCUS, so
// that a click on it leaves the focus where it was. Must be applied before the window is
// shown.
class X11PanelHints {
public:
    // False, with why, when the window is not an X11 window or its properties cannot be set.
    static bool apply(SDL_Window* window, std::string& whyNot);
    // Shows the window and leaves the focus where it was: without a window manager the
    // window system gives a window that is shown the focus itself.
    static void showKeepingFocus(SDL_Window* window);
};
