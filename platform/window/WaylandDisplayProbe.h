#pragma once

#include <optional>
#include <string>

// Asks the Wayland compositor of the session (WAYLAND_DISPLAY) whether the keyboard can be
// a panel there and type through it: one connection, one round trip for its globals.
class WaylandDisplayProbe {
public:
    // Why not, in one bounded line: no display named, no connection, or the globals that
    // the compositor lacks (WaylandRequiredGlobals); none when it can.
    static std::optional<std::string> problem();
};
