/*
 * Finds the Xlib display behind an SDL window and keeps its descriptor; QueuedAlready counts
 * queued events without reading the socket.
 */
#include "window/X11DisplayConnection.h"

#include <X11/Xlib.h>

#include "window/SDLX11Window.h"

X11DisplayConnection::X11DisplayConnection(SDL_Window* window) {
    if (const std::optional<SDLX11Window> x11 = SDLX11Window::of(window)) {
        display_ = x11->display;
        descriptor_ = ConnectionNumber(display_);
    }
}

bool X11DisplayConnection::hasQueuedEvents() const {
    return display_ && XEventsQueued(display_, QueuedAlready) > 0;
}
