/*
 * Builds the socket path from the given environment values: the display name made fit for a file
 * name, placed in the runtime folder or in a per-user folder under /tmp, and refused when it is
 * too long for a sockaddr_un.
 */
#include "window/InstanceSocketPath.h"

#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool fitsFileName(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool given(const char* text) {
    return text != nullptr && *text != '\0';
}

}  // namespace

std::optional<InstanceSocketPath::Place> InstanceSocketPath::place(const Environment& environment) {
    const char* display =
        given(environment.waylandDisplay) ? environment.waylandDisplay : environment.display;
    if (!given(display)) {
        return std::nullopt;
    }
    std::string name = "glyphboard-";
    for (const char* c = display; *c != '\0'; ++c) {
        // DISPLAY ":0" gives "glyphboard-_0".
        name += fitsFileName(*c) ? *c : '_';
    }
    Place place;
    // A relative runtime folder is passed over in favour of the fallback.
    if (given(environment.runtimeFolder) && environment.runtimeFolder[0] == '/') {
        place.folder = environment.runtimeFolder;
    } else {
        place.folder = "/tmp/glyphboard-" + std::to_string(environment.userId);
        place.folderIsFallback = true;
    }
    place.socket = place.folder + "/" + name + ".socket";
    // sun_path must also hold the terminating NUL, hence >=.
    if (place.socket.size() >= sizeof(sockaddr_un{}.sun_path)) {
        return std::nullopt;
    }
    return place;
}

InstanceSocketPath::Environment InstanceSocketPath::current() {
    return {std::getenv("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
            static_cast<unsigned>(::getuid())};
}
