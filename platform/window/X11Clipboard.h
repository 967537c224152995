#pragma once

#include <xcb/xcb.h>

#include <string>

class X11Connection;

// The text the window puts on the desktop's clipboard: an X11 clipboard is served by the
// window that owns the CLIPBOARD selection, which answers each program that asks for it.
class X11Clipboard {
public:
    X11Clipboard(X11Connection& connection, xcb_window_t window)
        : connection_(connection), window_(window) {}

    // Takes the selection with the text; false when the server gave it to no one.
    bool set(const std::string& text, xcb_timestamp_t time);
    // Whether the window owns the selection still, as far as its events told.
    bool owned() const { return owned_; }
    // Answers a request for the selection: its text as UTF-8, or the targets it offers. Requests
    // for anything else, or a text too large for one property, are refused.
    void answer(const xcb_selection_request_event_t& request);
    // Another program took the selection.
    void lost(const xcb_selection_clear_event_t& clear);

private:
    bool serve(const xcb_selection_request_event_t& request, xcb_atom_t property);

    X11Connection& connection_;
    xcb_window_t window_;
    std::string text_;
    xcb_timestamp_t since_ = XCB_CURRENT_TIME;
    bool owned_ = false;
};
