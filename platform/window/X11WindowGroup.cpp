/*
 * Makes the window the leader of its own group by rewriting its WM_HINTS. The request is sent only
 * when the group hint is missing or names another window, and the other hints are written back as
 * they were.
 */
#include "window/X11WindowGroup.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

#include "window/SDLX11Window.h"

void X11WindowGroup::leadOwnGroup(SDL_Window* window) {
    const std::optional<SDLX11Window> found = SDLX11Window::of(window);
    if (!found) {
        return;
    }
    XWMHints* hints = XGetWMHints(found->display, found->window);
    // Zeroed hints stand in when the window has none, so only the group hint is set.
    XWMHints fresh{};
    XWMHints* changed = hints ? hints : &fresh;
    if ((changed->flags & WindowGroupHint) == 0 || changed->window_group != found->window) {
        changed->flags |= WindowGroupHint;
        changed->window_group = found->window;
        XSetWMHints(found->display, found->window, changed);
        XFlush(found->display);
    }
    // Only hints that Xlib allocated are freed; fresh lives on the stack.
    if (hints) {
        XFree(hints);
    }
}
