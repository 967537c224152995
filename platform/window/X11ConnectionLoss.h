#pragma once

#include <functional>

// What the process does when its X server goes away (killed, or the session ended under
// it). Xlib notices inside whatever call of any of its connections found the server gone
// (the typing's), on that call's thread, and the window's XCB connection when a read or a
// write fails; every later call on a connection to it would fail again. The process can
// only save what it can without the display, and end.
class X11ConnectionLoss {
public:
    // The work is run once when any connection of the process is lost; then the process
    // ends with kExitStatus (as Xlib's own handler ends it) without touching the display
    // again. Work that calls into the lost connection itself ends the process there and then.
    // The work replaces any installed before; an empty one leaves Xlib's own handling.
    static void install(std::function<void()> work);
    // A connection that is not Xlib's was lost: the work runs, and the process ends.
    [[noreturn]] static void lose();

    static constexpr int kExitStatus = 1;
};
