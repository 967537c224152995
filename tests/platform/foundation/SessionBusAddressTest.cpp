/*
 * Checks SessionBusAddress::isReachable through injected lookups for environment variables and
 * file existence. A bus counts as reachable when DBUS_SESSION_BUS_ADDRESS names one, never when it
 * is "disabled:", and, when that variable is unset or empty, only if a bus file exists under
 * XDG_RUNTIME_DIR.
 */
#include "foundation/SessionBusAddress.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(SessionBusAddress, ABusIsReachableWhenNamedOrInTheRuntimeFolder) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        bool busFileExists;
        bool reachable;
    } cases[] = {
        {"named", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1/bus"}}, false, true},
        {"named none", {{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}, true, false},
        {"empty name, runtime bus",
         {{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", "/r"}},
         true,
         true},
        {"runtime folder without a bus", {{"XDG_RUNTIME_DIR", "/r"}}, false, false},
        {"nothing", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string asked;
        const bool reachable = SessionBusAddress::isReachable(
            [&c](const char* variable) -> const char* {
                const auto found = c.environment.find(variable);
                return found == c.environment.end() ? nullptr : found->second.c_str();
            },
            [&](const std::string& path) {
                asked = path;
                return c.busFileExists;
            });
        EXPECT_EQ(reachable, c.reachable);
        // When only the runtime folder is set, the file checked must be the bus file inside it,
        // "/r/bus".
        if (c.environment.count("XDG_RUNTIME_DIR") &&
            !c.environment.count("DBUS_SESSION_BUS_ADDRESS")) {
            EXPECT_EQ(asked, "/r/bus");
        }
    }
}
