#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "window/X11DockPanel.h"
#include "window/X11Monitors.h"
#include "window/X11WindowHostImpl.h"

// Where the desktop window lies on the monitors: a kept place, a bottom panel along its
// monitor's edge, and the frame the window manager gives it.

namespace {

int pointsOf(CGFloat length) {
    return std::max(1, static_cast<int>(std::lround(length)));
}

}  // namespace

std::optional<PanelPlacement::Rect> X11WindowHost::Impl::keptPlace(CGSize size) const {
    if (!options.keptOrigin) {
        return std::nullopt;
    }
    // Each monitor of the size it was left on is asked, the first first; a place kept for
    // a monitor of another size is the window manager's to choose anew.
    const X11Monitors monitors(connection);
    for (const PanelPlacement::Rect& bounds : monitors.bounds()) {
        const std::optional<CGPoint> origin = options.keptOrigin(bounds.width, bounds.height);
        if (!origin) {
            continue;
        }
        return PanelPlacement::keptOnScreen(bounds, {static_cast<int>(std::lround(origin->x)),
                                                     static_cast<int>(std::lround(origin->y)),
                                                     pointsOf(size.width), pointsOf(size.height)});
    }
    return std::nullopt;
}

std::optional<PanelPlacement::Rect> X11WindowHost::Impl::placeAlongBottom(
    std::optional<std::size_t> onMonitor) {
    const X11Monitors monitors(connection);
    std::size_t monitor = 0;
    if (onMonitor) {
        monitor = *onMonitor;
    } else if (const auto pointer = X11Monitors::pointer(connection)) {
        // Before it shows, the panel goes to the monitor the person works on.
        monitor = monitors.monitorAt(pointer->first, pointer->second);
    }
    if (monitor >= monitors.bounds().size()) {
        return std::nullopt;
    }
    const PanelPlacement::Rect bounds = monitors.bounds()[monitor];
    PanelPlacement::Rect area = monitors.usable(monitor);
    if (bottomPlace) {
        // The work area leaves out the band the panel keeps for itself.
        area.height =
            std::min(bounds.y + bounds.height, area.y + area.height + bottomPlace->height) - area.y;
    }
    // As wide as the keyboard at its zoom, or as the monitor, for which the keyboard lays
    // itself out.
    const CGFloat height = layoutSize().height;
    const CGSize own = zoomRule.windowSize(CGSizeMake(keyboardWidth, height), zoom);
    CGFloat width = keyboardWidth;
    if (own.width > area.width) {
        width = std::max<CGFloat>(1, std::floor(area.width * keyboardWidth / own.width));
    }
    // Made while the window is made, the host tells no handler: its members are not all
    // made yet (setInput tells the size); followMonitors() tells it after.
    if (width != layoutSize().width) {
        window->setFrame(CGRectMake(0, 0, width, height));
    }
    const CGSize size = zoomRule.windowSize(layoutSize(), zoom);
    bottomPlace = PanelPlacement::alongBottom(area, pointsOf(size.width), pointsOf(size.height));
    return *bottomPlace;
}

void X11WindowHost::Impl::followMonitors() {
    updateFrameRate();
    if (!bottomPlace) {
        return;
    }
    const CGSize before = layoutSize();
    const std::optional<PanelPlacement::Rect> panel = placeAlongBottom(windowMonitor());
    if (!panel) {
        return;
    }
    const CGSize after = layoutSize();
    if (input.resized && (after.width != before.width || after.height != before.height)) {
        input.resized(after);
    }
    moveResize(*panel);
    followWindowSize(CGSizeMake(panel->width, panel->height), false);
    X11DockPanel::dock(connection, xWindow, *panel);
}

void X11WindowHost::Impl::moveResize(const PanelPlacement::Rect& rect) {
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(rect.x), static_cast<std::uint32_t>(rect.y),
        static_cast<std::uint32_t>(rect.width), static_cast<std::uint32_t>(rect.height)};
    lastResize = xcb_configure_window(connection.get(), xWindow,
                                      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                          XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                      values)
                     .sequence;
    windowWidth = rect.width;
    windowHeight = rect.height;
}

PanelPlacement::Rect X11WindowHost::Impl::placeOnScreen() const {
    xcb_connection_t* c = connection.get();
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xWindow, connection.root(), 0, 0), nullptr),
        &std::free);
    if (!origin) {
        return {0, 0, windowWidth, windowHeight};
    }
    return {origin->dst_x, origin->dst_y, windowWidth, windowHeight};
}

PanelPlacement::Rect X11WindowHost::Impl::frame() const {
    PanelPlacement::Rect place = placeOnScreen();
    auto& ewmh = connection.ewmh();
    xcb_ewmh_get_extents_reply_t extents{};
    if (xcb_ewmh_get_frame_extents_reply(&ewmh, xcb_ewmh_get_frame_extents(&ewmh, xWindow),
                                         &extents, nullptr)) {
        const int left = static_cast<int>(extents.left);
        const int right = static_cast<int>(extents.right);
        const int top = static_cast<int>(extents.top);
        const int bottom = static_cast<int>(extents.bottom);
        place = {place.x - left, place.y - top, place.width + left + right,
                 place.height + top + bottom};
    }
    return place;
}

std::size_t X11WindowHost::Impl::windowMonitor() const {
    const X11Monitors monitors(connection);
    const PanelPlacement::Rect place = placeOnScreen();
    return monitors.monitorAt(place.x + place.width / 2, place.y + place.height / 2);
}

void X11WindowHost::Impl::keepFrameOnScreen() {
    placedAtKeptPlace = false;
    const X11Monitors monitors(connection);
    const PanelPlacement::Rect framed = frame();
    const PanelPlacement::Rect& bounds = monitors.bounds().at(
        monitors.monitorAt(framed.x + framed.width / 2, framed.y + framed.height / 2));
    const PanelPlacement::Rect kept = PanelPlacement::keptOnScreen(bounds, framed);
    // A window manager puts the frame where the window asks to be (the window's gravity
    // is the north-west's), as it did when the window opened.
    if (kept != framed) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(kept.x),
                                        static_cast<std::uint32_t>(kept.y)};
        xcb_configure_window(connection.get(), xWindow, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             values);
    }
}
