/*
 * Checks how InstanceSocketPath::place turns the environment (runtime folder, Wayland display, X
 * display and user id) into the folder and socket path an instance uses. The Wayland display wins
 * over the X display unless it is empty, '/' and ':' in the display name become '_', a per-user
 * folder under /tmp, flagged true, replaces a missing or relative runtime folder, and there is no
 * place without a display or when the path cannot fit a socket address.
 */
#include "window/InstanceSocketPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Place = InstanceSocketPath::Place;

TEST(InstanceSocketPath, NamesTheDisplayInTheRuntimeFolderOrAFolderOfTheUsersOwn) {
    // A runtime folder of over 120 characters, so the socket path is too long for a Unix socket
    // address.
    const std::string longFolder = "/run/" + std::string(120, 'x');
    struct Case {
        const char* name;
        InstanceSocketPath::Environment environment;
        std::optional<Place> place;
    };
    const Case cases[] = {
        {"X display",
         {"/run/user/1000", nullptr, ":0", 1000},
         Place{"/run/user/1000", "/run/user/1000/glyphboard-_0.socket", false}},
        {"Wayland display first",
         {"/run/user/1000", "wayland-1", ":0", 1000},
         Place{"/run/user/1000", "/run/user/1000/glyphboard-wayland-1.socket", false}},
        {"empty Wayland display",
         {"/run/user/1000", "", ":1.0", 1000},
         Place{"/run/user/1000", "/run/user/1000/glyphboard-_1.0.socket", false}},
        {"remote display",
         {"/run/user/7", nullptr, "host/unix:10", 7},
         Place{"/run/user/7", "/run/user/7/glyphboard-host_unix_10.socket", false}},
        {"no runtime folder",
         {nullptr, nullptr, ":0", 1000},
         Place{"/tmp/glyphboard-1000", "/tmp/glyphboard-1000/glyphboard-_0.socket", true}},
        {"relative runtime folder",
         {"run", nullptr, ":0", 5},
         Place{"/tmp/glyphboard-5", "/tmp/glyphboard-5/glyphboard-_0.socket", true}},
        {"no display", {"/run/user/1000", nullptr, nullptr, 1000}, std::nullopt},
        {"too long for an address", {longFolder.c_str(), nullptr, ":0", 1}, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(InstanceSocketPath::place(test.environment), test.place);
    }
}

}  // namespace
