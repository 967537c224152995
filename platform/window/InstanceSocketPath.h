#pragma once

#include <optional>
#include <string>

// Where the keyboard that runs for a user on a display listens for the next start: a socket
// named after the display (the Wayland display where there is one, else the X display)
// in the user's runtime folder, or, where no runtime folder is set, in a folder of the
// user's own under /tmp. Characters of the display's name that have no place in a file
// name become '_'.
class InstanceSocketPath {
public:
    struct Environment {
        const char* runtimeFolder = nullptr;   // XDG_RUNTIME_DIR
        const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
        const char* display = nullptr;         // DISPLAY
        unsigned userId = 0;
    };
    struct Place {
        // The folder, which the fallback must make (mode 0700) when it is missing.
        std::string folder;
        std::string socket;
        bool folderIsFallback = false;
        bool operator==(const Place&) const = default;
    };

    // None when there is no display to name, or the path would not fit a socket's address.
    static std::optional<Place> place(const Environment& environment);
    // The environment of this process.
    static Environment current();
};
