#include "window/X11FocusLoan.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include "window/SDLX11Window.h"

namespace {

// Whether the server took the focus change: a window that is gone or not shown makes it
// refuse, which is an answer here and no reason to end the program.
bool errorSeen = false;

int noteError(Display* /*display*/, XErrorEvent* /*error*/) {
    errorSeen = true;
    return 0;
}

bool setFocus(const SDLX11Window& x11, Window to, int revertTo) {
    XSync(x11.display, False);
    errorSeen = false;
    const auto previous = XSetErrorHandler(noteError);
    XSetInputFocus(x11.display, to, revertTo, CurrentTime);
    XSync(x11.display, False);
    XSetErrorHandler(previous);
    Window now = None;
    int nowRevert = RevertToNone;
    XGetInputFocus(x11.display, &now, &nowRevert);
    return !errorSeen && now == to;
}

}  // namespace

bool X11FocusLoan::take(SDL_Window* window) {
    const std::optional<SDLX11Window> found = SDLX11Window::of(window);
    if (held_ || !found) {
        return false;
    }
    const SDLX11Window& x11 = *found;
    Window focused = None;
    int revertTo = RevertToParent;
    XGetInputFocus(x11.display, &focused, &revertTo);
    if (!setFocus(x11, x11.window, RevertToParent)) {
        return false;
    }
    lender_ = focused;
    revertTo_ = revertTo;
    held_ = true;
    SDL_StartTextInput();
    return true;
}

void X11FocusLoan::forget() {
    if (held_) {
        held_ = false;
        SDL_StopTextInput();
    }
}

bool X11FocusLoan::giveBack(SDL_Window* window) {
    if (!held_) {
        return true;
    }
    forget();
    const std::optional<SDLX11Window> found = SDLX11Window::of(window);
    if (!found) {
        return false;
    }
    const SDLX11Window& x11 = *found;
    // The root window or none had it: there is no application to give it back to.
    if (lender_ == None || lender_ == PointerRoot || lender_ == DefaultRootWindow(x11.display)) {
        return false;
    }
    return setFocus(x11, lender_, revertTo_);
}
