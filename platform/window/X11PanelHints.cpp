#include "window/X11PanelHints.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "window/SDLX11Window.h"

namespace {

std::vector<Atom> protocolsOf(const SDLX11Window& x11) {
    Atom* protocols = nullptr;
    int count = 0;
    std::vector<Atom> list;
    if (XGetWMProtocols(x11.display, x11.window, &protocols, &count) && protocols) {
        list.assign(protocols, protocols + count);
        XFree(protocols);
    }
    return list;
}

int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

}  // namespace

const char* X11PanelHints::videoDriver(const char* chosenDriver, const char* display) {
    const bool chosen = chosenDriver != nullptr && chosenDriver[0] != '\0';
    const bool hasDisplay = display != nullptr && display[0] != '\0';
    return !chosen && hasDisplay ? "x11" : nullptr;
}

void X11PanelHints::show(SDL_Window* window, std::string& whyNot) {
    apply(window, whyNot);
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
    SDL_StopTextInput();
    showKeepingFocus(window);
}

bool X11PanelHints::apply(SDL_Window* window, std::string& whyNot) {
    const std::optional<SDLX11Window> found = SDLX11Window::of(window, &whyNot);
    if (!found) {
        return false;
    }
    const SDLX11Window& x11 = *found;
    XWMHints* hints = XGetWMHints(x11.display, x11.window);
    XWMHints fresh{};
    XWMHints* changed = hints ? hints : &fresh;
    changed->flags |= InputHint;
    changed->input = False;
    XSetWMHints(x11.display, x11.window, changed);
    if (hints) {
        XFree(hints);
    }
    // No input and WM_TAKE_FOCUS is the window that decides itself whether it takes the
    // focus, and is asked on a click; the host ignores the question, so the focus stays.
    // Without WM_TAKE_FOCUS a window manager may take the window for one that takes no input
    // at all and give the focus to its frame instead, as GNOME's does on a click on a
    // decorated window.
    const Atom takeFocus = XInternAtom(x11.display, "WM_TAKE_FOCUS", False);
    std::vector<Atom> protocols = protocolsOf(x11);
    if (std::find(protocols.begin(), protocols.end(), takeFocus) == protocols.end()) {
        protocols.push_back(takeFocus);
        XSetWMProtocols(x11.display, x11.window, protocols.data(),
                        static_cast<int>(protocols.size()));
    }
    XFlush(x11.display);
    return true;
}

void X11PanelHints::showKeepingFocus(SDL_Window* window) {
    std::string whyNot;
    const std::optional<SDLX11Window> found = SDLX11Window::of(window, &whyNot);
    if (!found) {
        SDL_ShowWindow(window);
        return;
    }
    const SDLX11Window& x11 = *found;
    Window focused = None;
    int revert = RevertToPointerRoot;
    XGetInputFocus(x11.display, &focused, &revert);
    SDL_ShowWindow(window);
    Window now = None;
    int nowRevert = RevertToPointerRoot;
    XGetInputFocus(x11.display, &now, &nowRevert);
    if (now == x11.window && focused != x11.window) {
        // The window that had the focus may be gone by now; the server's refusal then is
        // no reason to end the program.
        const auto previous = XSetErrorHandler(ignoreError);
        XSetInputFocus(x11.display, focused, revert, CurrentTime);
        XSync(x11.display, False);
        XSetErrorHandler(previous);
    }
}
