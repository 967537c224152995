#include "window/WaylandRequiredGlobals.h"

#include <algorithm>

#include "foundation/Localization.h"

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
        // TRANSLATORS: the names are the Wayland interfaces the program needs.
        line = line.empty() ? Localization::format(tr("the compositor offers no %1"), {name})
                            : Localization::format(tr("%1 and no %2"), {line, name});
    }
    if (line.empty()) {
        return std::nullopt;
    }
    return line;
}
