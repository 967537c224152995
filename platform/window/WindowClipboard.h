#pragma once

#include <string>

// The desktop's clipboard, where a window host serves it (the X11 window does; the Wayland
// panel does not).
class WindowClipboard {
public:
    // What became of the text put on the clipboard when the program ends: the desktop's
    // clipboard manager took a copy, there is no manager, the manager refused or did not
    // answer, or there was nothing to hand over (no text was put there, someone else's is
    // there now, or the window system keeps it without the program).
    enum class HandOver { Taken, NoManager, Refused, Nothing };

    virtual ~WindowClipboard() = default;

    // Puts the text on the desktop's clipboard; false when the desktop refused it.
    virtual bool setText(const std::string& text) = 0;
    // Hands the text put on the clipboard to the clipboard manager, before the window that
    // holds it goes. Waits a little for the manager's answer.
    virtual HandOver handOver() = 0;
};
