#pragma once

#include <functional>
#include <string>

// Whether the desktop's session bus is there to reach: named by DBUS_SESSION_BUS_ADDRESS,
// or the user's bus in XDG_RUNTIME_DIR. Without one, the bus libraries that the program
// links (the window system's for input methods, GIO) would launch a bus of their own for
// the display and leave it running after the program.
class SessionBusAddress {
public:
    using Environment = std::function<const char*(const char* variable)>;
    using FileExists = std::function<bool(const std::string& path)>;

    static bool isReachable(const Environment& environment, const FileExists& exists);
    static bool isReachable();
    // Names no bus where none is reachable, so that no library launches one. Call before
    // any thread starts: it sets a variable of the process's environment.
    static void forbidLaunchingWhereAbsent();

    // The address that names no bus.
    static constexpr const char* kDisabled = "disabled:";
};
