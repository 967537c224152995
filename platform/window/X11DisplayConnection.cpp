#include "window/X11DisplayConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

X11DisplayConnection::X11DisplayConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
        descriptor_ = ConnectionNumber(display_);
    }
}

bool X11DisplayConnection::hasQueuedEvents() const {
    return display_ && XEventsQueued(display_, QueuedAlready) > 0;
}
