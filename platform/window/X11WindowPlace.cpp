/*
 * Rewrites an SDL window's WM_NORMAL_HINTS without the position flags, then flushes so that the
 * server has them at once.
 */
#include "window/X11WindowPlace.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

#include "window/SDLX11Window.h"

void X11WindowPlace::leaveToWindowManager(SDL_Window* window) {
    const std::optional<SDLX11Window> found = SDLX11Window::of(window);
    if (!found) {
        return;
    }
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    long supplied = 0;
    // The hints already set are read first, so that only the two position flags are dropped.
    XGetWMNormalHints(found->display, found->window, hints, &supplied);
    hints->flags &= ~(USPosition | PPosition);
    XSetWMNormalHints(found->display, found->window, hints);
    XFree(hints);
    XFlush(found->display);
}
