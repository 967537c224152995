#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <vector>

#include "window/PanelPlacement.h"

class X11Connection;

// The monitors of the X screen as RandR tells them (the whole screen as one where it
// cannot), the part of each that windows may use, and their refresh rates.
class X11Monitors {
public:
    using Rect = PanelPlacement::Rect;

    // Reads them now; the host reads them again when RandR says they changed.
    explicit X11Monitors(const X11Connection& connection);

    const std::vector<Rect>& bounds() const { return bounds_; }
    // The monitor that holds the point (the first, where none does).
    std::size_t monitorAt(int x, int y) const;
    // The monitor's part that the window manager leaves to windows (_NET_WORKAREA of the
    // current desktop, cut to the monitor): the monitor itself where no manager tells.
    Rect usable(std::size_t monitor) const;
    // The refresh rate of the monitor in whole frames a second; none where it is unknown.
    std::optional<int> refreshRate(std::size_t monitor) const;
    // Where the pointer lies on the screen.
    static std::optional<std::pair<int, int>> pointer(const X11Connection& connection);

private:
    void readMonitors(const X11Connection& connection);
    void readRates(const X11Connection& connection);
    void readWorkArea(const X11Connection& connection);

    std::vector<Rect> bounds_;
    std::vector<std::optional<int>> rates_;
    std::optional<Rect> workArea_;
};
