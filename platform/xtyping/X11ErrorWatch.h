#pragma once

#include <X11/Xlib.h>

// Errors come back from the server after the request, and Xlib hands each to the process's
// handler whenever it reads them, which by default ends the process. While the typing
// keyboard talks to its connection, a watch installs a handler of ours that notes the errors
// of that connection until a round trip takes them, and passes on those of any other
// connection (the window's) to the handler it replaced. A watch within a watch keeps it.
class X11ErrorWatch {
public:
    explicit X11ErrorWatch(Display* display);
    ~X11ErrorWatch();
    X11ErrorWatch(const X11ErrorWatch&) = delete;
    X11ErrorWatch& operator=(const X11ErrorWatch&) = delete;

    // Whether an error of the watched connection was noted since this was last asked.
    static bool takeError();
    // The same, leaving it noted.
    static bool errorNoted();
    // Waits until the server has handled every request sent: whether none of them since
    // the last one asked was refused.
    static bool syncedWithoutError(Display* display);
};
