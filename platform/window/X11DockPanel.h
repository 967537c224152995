#pragma once

#include <xcb/xcb.h>

#include "window/PanelPlacement.h"

class X11Connection;

// Makes a panel along the bottom of the screen what X11 window managers know as a dock, as
// a taskbar is: a window they leave where it asks to be, keep above the others, and never
// give the focus on a click; and asks them to keep other windows out of the band it covers
// (_NET_WM_STRUT_PARTIAL, and _NET_WM_STRUT for managers that know only that), so that
// maximised windows end above the keyboard. Window managers keep an ordinary window out of
// such a band, the panel's own included, which would push it up off the edge.
class X11DockPanel {
public:
    // Reserves the band from the panel's top to the bottom of the X screen, along its width,
    // and names the window a dock, which must be done before it maps. A hidden panel is
    // withdrawn, and the window manager gives its band back meanwhile.
    static void dock(X11Connection& connection, xcb_window_t window, PanelPlacement::Rect panel);
};
