#include "window/WaylandDisplayProbe.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/ErrorText.h"
#include "window/WaylandRequiredGlobals.h"

namespace {

void addGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
}

void removeGlobal(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {addGlobal, removeGlobal};

}  // namespace

std::optional<std::string> WaylandDisplayProbe::problem() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || name[0] == '\0') {
        return "no Wayland display is named (WAYLAND_DISPLAY is not set)";
    }
    // A display named by a relative name lies in the runtime folder. Without one the
    // library would say so on stderr itself, in a line of its own besides ours.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (name[0] != '/' && (runtime == nullptr || runtime[0] == '\0')) {
        return "the Wayland display " + ErrorText::quoted(name) +
               " cannot be found: XDG_RUNTIME_DIR is not set";
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        const int reason = errno;
        return "cannot connect to the Wayland display " + ErrorText::quoted(name) + ": " +
               std::strerror(reason);
    }
    std::vector<std::string> offered;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) {
        return "the Wayland display " + ErrorText::quoted(name) + " did not answer";
    }
    return WaylandRequiredGlobals::missing(offered);
}
