#include "window/X11DockPanel.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <optional>

#include "window/SDLX11Window.h"

namespace {

void setCardinals(const SDLX11Window& x11, const char* name, const long* values, int count) {
    const Atom property = XInternAtom(x11.display, name, False);
    XChangeProperty(x11.display, x11.window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}

}  // namespace

bool X11DockPanel::dock(SDL_Window* window, PanelPlacement::Rect panel, std::string& whyNot) {
    const std::optional<SDLX11Window> found = SDLX11Window::of(window, &whyNot);
    if (!found) {
        return false;
    }
    XWindowAttributes root{};
    XGetWindowAttributes(found->display, DefaultRootWindow(found->display), &root);
    const std::array<long, 12> strut = PanelPlacement::bottomStrut(root.height, panel);
    setCardinals(*found, "_NET_WM_STRUT_PARTIAL", strut.data(), static_cast<int>(strut.size()));
    setCardinals(*found, "_NET_WM_STRUT", strut.data(), 4);
    const Atom dock = XInternAtom(found->display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(found->display, found->window,
                    XInternAtom(found->display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    XFlush(found->display);
    return true;
}
