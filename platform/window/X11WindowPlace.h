#pragma once

struct SDL_Window;

// What an X11 window says of its place to the window manager before it maps.
class X11WindowPlace {
public:
    // Takes back the place the window asks for (WM_NORMAL_HINTS' program and user positions),
    // which SDL always gives, so that the window manager places it as it places any new
    // window. Nothing for a window that is no X11 one.
    static void leaveToWindowManager(SDL_Window* window);
};
