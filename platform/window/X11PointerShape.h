#pragma once

#include <xcb/xcb.h>

class X11Connection;

// The pointer's shape over the window: the arrow of the person's cursor theme (the X
// resources' Xcursor.theme and size), rather than whatever the root window shows, which on
// a desktop that sets none is the server's cross. Read the first time the pointer enters,
// so that a start reads no theme.
class X11PointerShape {
public:
    // Gives the window the arrow once; later calls do nothing.
    void showArrow(const X11Connection& connection, xcb_window_t window);

private:
    bool shown_ = false;
};
