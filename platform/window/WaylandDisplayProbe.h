#pragma once

#include <memory>
#include <optional>
#include <string>

#include "wayland/WaylandConnection.h"

// Asks the Wayland compositor of the session (WAYLAND_DISPLAY) whether the keyboard can be
// a panel there and type through it: one connection, one round trip for its globals. Where
// it can, the connection is kept for the panel and the virtual keyboard, which would
// otherwise each connect again.
class WaylandDisplayProbe {
public:
    struct Found {
        // Open where the compositor has what the keyboard needs; none otherwise.
        std::shared_ptr<WaylandConnection> connection;
        // Why not, in one bounded line: no display named, no connection, or the globals
        // that the compositor lacks (WaylandRequiredGlobals); none when it can.
        std::optional<std::string> problem;
    };

    static Found probe();
};
