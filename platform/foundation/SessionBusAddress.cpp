/*
 * Decides whether a session bus can be reached from the environment and a file test, both
 * injectable, and marks the bus disabled in the process's environment when none can be.
 */
#include "foundation/SessionBusAddress.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>

bool SessionBusAddress::isReachable(const Environment& environment, const FileExists& exists) {
    const char* address = environment("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        // A nonempty address decides alone, with no check that its bus answers.
        return std::strcmp(address, kDisabled) != 0;
    }
    const char* runtime = environment("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != '\0' && exists(std::string(runtime) + "/bus");
}

bool SessionBusAddress::isReachable() {
    return isReachable([](const char* variable) { return ::getenv(variable); },
                       [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; });
}

void SessionBusAddress::forbidLaunchingWhereAbsent() {
    if (!isReachable()) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", kDisabled, 1);
    }
}
