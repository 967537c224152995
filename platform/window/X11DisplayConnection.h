#pragma once

struct SDL_Window;
struct _XDisplay;

// The X server connection behind an SDL window, for waiting on it together with other
// descriptors: its descriptor, and whether events were already read from it (into Xlib's
// queue) that waiting on the descriptor would not see.
class X11DisplayConnection {
public:
    // The window's connection; none (descriptor() -1) when the window is not an X11 one.
    explicit X11DisplayConnection(SDL_Window* window);

    int descriptor() const { return descriptor_; }
    bool hasQueuedEvents() const;

private:
    _XDisplay* display_ = nullptr;
    int descriptor_ = -1;
};
