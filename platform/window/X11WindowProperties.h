#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "window/PanelPlacement.h"

class X11Connection;

// What a new top-level window tells the window manager about itself before it maps, each
// property a row: its name and class, its process and machine (which screen readers and
// window lists ask the group's leader, the window itself), the protocols it answers, how it
// takes the focus, its size limits and place, its type and its state.
struct X11WindowProperties {
    std::string title;
    // A panel never takes the keyboard focus: the window manager is told that it takes no
    // input (WM_HINTS) but answers WM_TAKE_FOCUS, the input model of a window that decides
    // itself, and the host answers that question by ignoring it, so that a click on it
    // leaves the focus where it was. It is a utility window kept above the others and out
    // of the taskbar.
    bool panel = false;
    // A window without a frame (a panel along the screen's edge).
    bool borderless = false;
    // The least size the person may give it; a window that cannot be resized has its size.
    bool resizable = true;
    int minimumWidth = 1;
    int minimumHeight = 1;
    int width = 1;
    int height = 1;
    // The place the program chose; none leaves the place to the window manager, as it
    // places any new window.
    std::optional<PanelPlacement::Rect> place;

    // Writes them all on the window.
    void apply(X11Connection& connection, xcb_window_t window) const;
    // The size limits alone, for a window whose size the program changes.
    void applySizeHints(X11Connection& connection, xcb_window_t window) const;
};
