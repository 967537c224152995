#include "window/X11WindowProperties.h"

#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "window/X11Connection.h"

namespace {

// The window's instance and class, as the desktop entry's StartupWMClass names them, so
// that a desktop finds the entry (its name and icon) of the window.
constexpr char kClass[] = "glyphboard\0glyphboard";

// The decorations field of the Motif hints, which window managers read for a window without
// a frame.
struct MotifHints {
    std::uint32_t flags = 2;  // decorations given
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
    std::int32_t inputMode = 0;
    std::uint32_t status = 0;
};

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

}  // namespace

void X11WindowProperties::applySizeHints(X11Connection& connection, xcb_window_t window) const {
    xcb_size_hints_t hints{};
    if (place) {
        // The program's own choice, which window managers keep as the person's.
        xcb_icccm_size_hints_set_position(&hints, 1, place->x, place->y);
        hints.flags |= XCB_ICCCM_SIZE_HINT_P_POSITION;
    }
    xcb_icccm_size_hints_set_size(&hints, 0, width, height);
    if (resizable) {
        xcb_icccm_size_hints_set_min_size(&hints, minimumWidth, minimumHeight);
    } else {
        xcb_icccm_size_hints_set_min_size(&hints, width, height);
        xcb_icccm_size_hints_set_max_size(&hints, width, height);
    }
    xcb_icccm_set_wm_normal_hints(connection.get(), window, &hints);
}

void X11WindowProperties::apply(X11Connection& connection, xcb_window_t window) const {
    xcb_connection_t* c = connection.get();
    xcb_ewmh_connection_t& ewmh = connection.ewmh();
    const auto length = [](const std::string& text) {
        return static_cast<std::uint32_t>(text.size());
    };
    xcb_icccm_set_wm_name(c, window, XCB_ATOM_STRING, 8, length(title), title.c_str());
    xcb_ewmh_set_wm_name(&ewmh, window, length(title), title.c_str());
    xcb_icccm_set_wm_class(c, window, sizeof kClass, kClass);
    const std::string machine = hostName();
    xcb_icccm_set_wm_client_machine(c, window, XCB_ATOM_STRING, 8, length(machine),
                                    machine.c_str());
    xcb_ewmh_set_wm_pid(&ewmh, window, static_cast<std::uint32_t>(::getpid()));

    // Every window is asked whether it takes the focus (WM_TAKE_FOCUS): a window takes it,
    // a panel says no by ignoring the question. Without WM_TAKE_FOCUS a window manager may
    // take a window without input for one that takes none at all and give the focus to its
    // frame instead.
    xcb_atom_t protocols[] = {connection.atom(X11Atom::WmDeleteWindow), ewmh._NET_WM_PING,
                              connection.atom(X11Atom::WmTakeFocus)};
    xcb_icccm_set_wm_protocols(c, window, connection.atom(X11Atom::WmProtocols),
                               std::size(protocols), protocols);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, panel ? 0 : 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    // The window leads its own group: the window list that screen readers use asks the
    // group's leader for the process.
    xcb_icccm_wm_hints_set_window_group(&hints, window);
    xcb_icccm_set_wm_hints(c, window, &hints);
    applySizeHints(connection, window);

    xcb_atom_t type = panel ? ewmh._NET_WM_WINDOW_TYPE_UTILITY : ewmh._NET_WM_WINDOW_TYPE_NORMAL;
    xcb_ewmh_set_wm_window_type(&ewmh, window, 1, &type);
    if (panel) {
        xcb_atom_t states[] = {ewmh._NET_WM_STATE_ABOVE, ewmh._NET_WM_STATE_SKIP_TASKBAR,
                               ewmh._NET_WM_STATE_SKIP_PAGER};
        xcb_ewmh_set_wm_state(&ewmh, window, std::size(states), states);
    }
    if (borderless) {
        const MotifHints motif;
        const xcb_atom_t name = connection.atom(X11Atom::MotifWmHints);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, name, 32, 5, &motif);
    }
}
