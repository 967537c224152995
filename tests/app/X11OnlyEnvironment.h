#pragma once

#include <map>
#include <string>

// The environment of a program that the tests start on their own X server as an X11
// window and nothing else: no Wayland session and no session bus of the machine's, so
// that whatever runs around the tests cannot change which way the program types.
inline std::map<std::string, std::string> x11OnlyEnvironment(const std::string& display) {
    return {{"DISPLAY", display},
            {"WAYLAND_DISPLAY", ""},
            {"XDG_SESSION_TYPE", ""},
            {"DBUS_SESSION_BUS_ADDRESS", ""},
            {"XDG_RUNTIME_DIR", ""}};
}
