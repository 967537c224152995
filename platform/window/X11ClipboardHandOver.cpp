#include "window/X11ClipboardHandOver.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <memory>
#include <optional>

#include "window/SDLX11Window.h"

namespace {

// How often the wait looks at the video system's events, which arrive on its own
// connection, while the answer is awaited on this one.
constexpr int kSliceMilliseconds = 10;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// The name of the display that the window is on, or null for a window that is no X11 one.
const char* displayNameOf(SDL_Window* window) {
    const std::optional<SDLX11Window> x11 = SDLX11Window::of(window);
    return x11 ? DisplayString(x11->display) : nullptr;
}

}  // namespace

X11ClipboardHandOver::Outcome X11ClipboardHandOver::run(SDL_Window* window, int timeoutMilliseconds,
                                                        const std::function<void()>& pumpEvents) {
    const char* name = displayNameOf(window);
    if (name == nullptr) {
        return Outcome::Nothing;
    }
    // A connection of its own: the manager's answer must not end up in the video system's
    // queue, which takes every event of its connection.
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(name));
    if (!display) {
        return Outcome::Nothing;
    }
    Display* x = display.get();
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    const Atom manager = XInternAtom(x, "CLIPBOARD_MANAGER", False);
    if (XGetSelectionOwner(x, clipboard) == None) {
        return Outcome::Nothing;
    }
    if (XGetSelectionOwner(x, manager) == None) {
        return Outcome::NoManager;
    }
    const Atom saveTargets = XInternAtom(x, "SAVE_TARGETS", False);
    const Atom property = XInternAtom(x, "GLYPHBOARD_SAVE_TARGETS", False);
    const Window requestor = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(x, manager, saveTargets, property, requestor, CurrentTime);
    XFlush(x);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    Outcome outcome = Outcome::Refused;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == SelectionNotify && event.xselection.selection == manager) {
                answered = true;
                outcome = event.xselection.property == None ? Outcome::Refused : Outcome::Taken;
                break;
            }
        }
        if (answered) {
            break;
        }
        if (pumpEvents) {
            pumpEvents();
        }
        pollfd ready{ConnectionNumber(x), POLLIN, 0};
        ::poll(&ready, 1, kSliceMilliseconds);
    }
    XDeleteProperty(x, requestor, property);
    XDestroyWindow(x, requestor);
    XSync(x, False);
    return outcome;
}
