/*
 * Reads the X screen's monitors, then their refresh rates, then the window manager's work area,
 * all once when the object is made; the queries afterwards answer from that stored state, except
 * pointer, which asks the server each time. The monitors must come first: rates are stored one per
 * monitor and each one is filed under the monitor that monitorAt finds for it. Where RandR is
 * absent or gives no monitors, the whole screen stands as the one monitor, so bounds_ is never
 * empty and index 0 always exists.
 */
#include "window/X11Monitors.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "window/X11Connection.h"

namespace {

// xcb replies are allocated with malloc, so they are released with free when the holder goes out
// of scope.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Half-open on the right and bottom: for {0, 0, 1920, 1080}, x = 1920 lies outside, on the next
// monitor.
bool contains(const PanelPlacement::Rect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

}  // namespace

X11Monitors::X11Monitors(const X11Connection& connection) {
    readMonitors(connection);
    readRates(connection);
    readWorkArea(connection);
}

void X11Monitors::readMonitors(const X11Connection& connection) {
    xcb_connection_t* c = connection.get();
    // A first event of zero means RandR is not there; the 1 asks for active monitors only.
    if (connection.randrFirstEvent() != 0) {
        if (auto reply = owned(xcb_randr_get_monitors_reply(
                c, xcb_randr_get_monitors(c, connection.root(), 1), nullptr))) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const Rect rect{it.data->x, it.data->y, it.data->width, it.data->height};
                // The primary monitor first, where the person works.
                if (it.data->primary) {
                    // Each primary monitor goes to the front, so index 0 is the primary one
                    // wherever RandR names one.
                    bounds_.insert(bounds_.begin(), rect);
                } else {
                    bounds_.push_back(rect);
                }
            }
        }
    }
    if (bounds_.empty()) {
        bounds_.push_back(
            {0, 0, connection.screen()->width_in_pixels, connection.screen()->height_in_pixels});
    }
    // One slot per monitor, so every index that monitorAt returns can be used in rates_.
    rates_.assign(bounds_.size(), std::nullopt);
}

void X11Monitors::readRates(const X11Connection& connection) {
    if (connection.randrFirstEvent() == 0) {
        return;
    }
    xcb_connection_t* c = connection.get();
    const auto resources = owned(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, connection.root()), nullptr));
    if (!resources) {
        return;
    }
    const xcb_randr_mode_info_t* modes =
        xcb_randr_get_screen_resources_current_modes(resources.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    for (int i = 0; i < crtcCount; ++i) {
        const auto crtc = owned(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, crtcs[i], resources->config_timestamp), nullptr));
        if (!crtc || crtc->mode == XCB_NONE) {
            continue;
        }
        for (int m = 0; m < modeCount; ++m) {
            const xcb_randr_mode_info_t& mode = modes[m];
            // Modes with a zero total are skipped, since the rate below divides by it.
            if (mode.id != crtc->mode || mode.htotal == 0 || mode.vtotal == 0) {
                continue;
            }
            // Pixel clock over pixels per frame: a dot_clock of 148500000 with an htotal of 2200
            // and a vtotal of 1125 gives 148500000 / 2475000 = 60.
            const int rate =
                static_cast<int>(std::lround(static_cast<double>(mode.dot_clock) /
                                             (static_cast<double>(mode.htotal) * mode.vtotal)));
            // The monitor holding the CRTC's centre gets its rate; where none holds it, the rate
            // goes to monitor 0.
            const std::size_t monitor =
                monitorAt(crtc->x + crtc->width / 2, crtc->y + crtc->height / 2);
            // The first CRTC found for a monitor sets its rate; later ones, such as a mirror,
            // leave it as it is.
            if (rate > 0 && !rates_[monitor]) {
                rates_[monitor] = rate;
            }
        }
    }
}

void X11Monitors::readWorkArea(const X11Connection& connection) {
    xcb_ewmh_connection_t& ewmh = connection.ewmh();
    std::uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(
            &ewmh, xcb_ewmh_get_current_desktop(&ewmh, connection.screenNumber()), &desktop,
            nullptr)) {
        // When the current desktop cannot be read, the first desktop's work area is used.
        desktop = 0;
    }
    xcb_ewmh_get_workarea_reply_t areas{};
    if (!xcb_ewmh_get_workarea_reply(&ewmh, xcb_ewmh_get_workarea(&ewmh, connection.screenNumber()),
                                     &areas, nullptr)) {
        return;
    }
    // A desktop beyond the list leaves workArea_ unset, so usable then gives whole monitors.
    if (desktop < areas.workarea_len) {
        const xcb_ewmh_geometry_t& area = areas.workarea[desktop];
        workArea_ = Rect{static_cast<int>(area.x), static_cast<int>(area.y),
                         static_cast<int>(area.width), static_cast<int>(area.height)};
    }
    xcb_ewmh_get_workarea_reply_wipe(&areas);
}

std::size_t X11Monitors::monitorAt(int x, int y) const {
    for (std::size_t i = 0; i < bounds_.size(); ++i) {
        if (contains(bounds_[i], x, y)) {
            return i;
        }
    }
    // No monitor holds the point, as for a point off every screen: the first monitor, the primary
    // where there is one.
    return 0;
}

X11Monitors::Rect X11Monitors::usable(std::size_t monitor) const {
    // at throws std::out_of_range for an index past the monitors.
    const Rect& whole = bounds_.at(monitor);
    if (!workArea_) {
        return whole;
    }
    // The overlap of monitor and work area: a monitor {1920, 0, 1920, 1080} with a work area {0,
    // 0, 3840, 1040} gives {1920, 0, 1920, 1040}.
    const int left = std::max(whole.x, workArea_->x);
    const int top = std::max(whole.y, workArea_->y);
    const int right = std::min(whole.x + whole.width, workArea_->x + workArea_->width);
    const int bottom = std::min(whole.y + whole.height, workArea_->y + workArea_->height);
    // A work area that misses this monitor leaves the monitor whole.
    if (right <= left || bottom <= top) {
        return whole;
    }
    return {left, top, right - left, bottom - top};
}

std::optional<int> X11Monitors::refreshRate(std::size_t monitor) const {
    // An index past the monitors gives none, where usable would throw.
    return monitor < rates_.size() ? rates_[monitor] : std::nullopt;
}

std::optional<std::pair<int, int>> X11Monitors::pointer(const X11Connection& connection) {
    xcb_connection_t* c = connection.get();
    const auto reply =
        owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection.root()), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    return std::pair<int, int>{reply->root_x, reply->root_y};
}
