/*
 * Checks in turn that a Wayland display is named, that it can be reached, and that its compositor
 * offers every required global, stopping at the first failure with its reason; only full success
 * returns the connection.
 */
#include "window/WaylandDisplayProbe.h"

#include <cstdlib>
#include <utility>

#include "window/WaylandRequiredGlobals.h"

WaylandDisplayProbe::Found WaylandDisplayProbe::probe() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        return {nullptr, "no Wayland display is named (WAYLAND_DISPLAY is not set)"};
    }
    std::string whyNot;
    std::shared_ptr<WaylandConnection> connection = WaylandConnection::connect(whyNot);
    if (!connection) {
        return {nullptr, whyNot};
    }
    if (std::optional<std::string> missing =
            WaylandRequiredGlobals::missing(connection->interfaces())) {
        return {nullptr, std::move(missing)};
    }
    return {std::move(connection), std::nullopt};
}
