#pragma once

#include <functional>

#include "window/WindowHost.h"

struct SDL_Window;

// Hands the clipboard's text to the desktop's clipboard manager before the window that
// holds it goes: an X11 clipboard is served by the window that set it, so without this the
// text would go with the program. The manager is asked (a conversion of the
// CLIPBOARD_MANAGER selection to SAVE_TARGETS) to copy what the clipboard's owner serves;
// it asks the owner for the text, which the video system answers while the wait pumps its
// events, and says when it is done.
class X11ClipboardHandOver {
public:
    using Outcome = WindowHost::ClipboardHandOver;

    // Asks the manager of the window's display and waits at most the milliseconds for its
    // answer, pumping the video system's events meanwhile. Nothing when the window is no
    // X11 window or the clipboard has no owner.
    static Outcome run(SDL_Window* window, int timeoutMilliseconds,
                       const std::function<void()>& pumpEvents);
};
