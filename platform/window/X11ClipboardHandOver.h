#pragma once

#include <xcb/xcb.h>

#include "window/WindowClipboard.h"

class X11Clipboard;
class X11Connection;

// Hands the clipboard's text to the desktop's clipboard manager before the window that
// holds it goes: an X11 clipboard is served by the window that set it, so without this the
// text would go with the program. The manager is asked (a conversion of the
// CLIPBOARD_MANAGER selection to SAVE_TARGETS) to copy what the clipboard's owner serves;
// it asks the window for the text, which the wait answers, and says when it is done.
class X11ClipboardHandOver {
public:
    using Outcome = WindowClipboard::HandOver;

    // Asks the manager and waits at most the milliseconds for its answer, serving the
    // clipboard meanwhile; other events are dropped, as the window is about to go. Nothing
    // when the window owns the clipboard no longer.
    static Outcome run(X11Connection& connection, xcb_window_t window, X11Clipboard& clipboard,
                       int timeoutMilliseconds);
};
