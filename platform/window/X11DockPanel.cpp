/*
 * Marks a window as a bottom dock: it sets the partial strut, the plain strut and the dock window
 * type, then flushes.
 */
#include "window/X11DockPanel.h"

#include <array>

#include "window/X11Connection.h"

void X11DockPanel::dock(X11Connection& connection, xcb_window_t window,
                        PanelPlacement::Rect panel) {
    xcb_ewmh_connection_t& ewmh = connection.ewmh();
    const std::array<long, 12> strut =
        PanelPlacement::bottomStrut(connection.screen()->height_in_pixels, panel);
    // The strut is computed as longs; each entry is cast to the 32-bit cardinals the xcb-ewmh
    // calls take.
    const auto at = [&strut](std::size_t i) { return static_cast<std::uint32_t>(strut[i]); };
    xcb_ewmh_set_wm_strut_partial(
        &ewmh, window,
        xcb_ewmh_wm_strut_partial_t{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8),
                                    at(9), at(10), at(11)});
    // The first four entries of the partial strut are left, right, top and bottom, which is all
    // _NET_WM_STRUT holds.
    xcb_ewmh_set_wm_strut(&ewmh, window, at(0), at(1), at(2), at(3));
    xcb_atom_t dock = ewmh._NET_WM_WINDOW_TYPE_DOCK;
    xcb_ewmh_set_wm_window_type(&ewmh, window, 1, &dock);
    // Flushing puts the properties on the server before the window is mapped.
    xcb_flush(connection.get());
}
