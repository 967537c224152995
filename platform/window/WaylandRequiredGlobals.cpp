#include "window/WaylandRequiredGlobals.h"

#include <algorithm>

const std::vector<std::string>& WaylandRequiredGlobals::interfaces() {
    // The layer shell and the virtual keyboard are what compositors leave out; the others
    // are the core that any compositor offers, named for a compositor that is no desktop.
    static const std::vector<std::string> names = {"zwlr_layer_shell_v1",
                                                   "zwp_virtual_keyboard_manager_v1",
                                                   "wl_compositor", "wl_shm", "wl_seat"};
    return names;
}

std::optional<std::string> WaylandRequiredGlobals::missing(
    const std::vector<std::string>& offered) {
    std::string line;
    for (const std::string& name : interfaces()) {
        if (std::find(offered.begin(), offered.end(), name) != offered.end()) {
            continue;
        }
        line += line.empty() ? "the compositor offers no " : " and no ";
        line += name;
    }
    if (line.empty()) {
        return std::nullopt;
    }
    return line;
}
