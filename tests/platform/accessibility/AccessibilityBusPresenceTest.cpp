/*
 * Checks AccessibilityBusPresence::present. It decides whether an accessibility bus is there from
 * environment variables, read through a lookup callback, and asks a session bus query callback
 * only when those do not settle it. The cases show three outcomes. NO_AT_BRIDGE set to "1" refuses
 * at once, a non-empty AT_SPI_BUS_ADDRESS is accepted without asking, and a session bus address
 * leads to the query. With nothing set, the answer is no.
 */
#include "accessibility/AccessibilityBusPresence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// One scenario: the variables that are set, what the query would answer, the expected result, and
// whether the query should run.
struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    bool sessionBusHasOwner;
    bool present;
    bool sessionBusAsked;
};

}  // namespace

TEST(AccessibilityBusPresenceTest, FollowsTheEnvironmentThenAsksTheSessionBus) {
    const std::string session = "unix:path=/run/user/1000/bus";
    const Case cases[] = {
        {"nothing set", {}, true, false, false},
        {"a session bus with the launcher",
         {{"DBUS_SESSION_BUS_ADDRESS", session}},
         true,
         true,
         true},
        {"a session bus without it", {{"DBUS_SESSION_BUS_ADDRESS", session}}, false, false, true},
        {"turned off",
         {{"NO_AT_BRIDGE", "1"}, {"DBUS_SESSION_BUS_ADDRESS", session}},
         true,
         false,
         false},
        {"turned off over a named bus",
         {{"NO_AT_BRIDGE", "1"}, {"AT_SPI_BUS_ADDRESS", "unix:path=/tmp/a11y"}},
         true,
         false,
         false},
        {"not turned off by another value",
         {{"NO_AT_BRIDGE", "0"}, {"DBUS_SESSION_BUS_ADDRESS", session}},
         true,
         true,
         true},
        {"a bus named outright",
         {{"AT_SPI_BUS_ADDRESS", "unix:path=/tmp/a11y"}},
         false,
         true,
         false},
        {"an empty bus address", {{"AT_SPI_BUS_ADDRESS", ""}}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        const bool present = AccessibilityBusPresence::present(
            [&c](const char* variable) -> const char* {
                const auto found = c.environment.find(variable);
                return found == c.environment.end() ? nullptr : found->second.c_str();
            },
            [&c, &asked] {
                // Records that the query ran, so cases can check that it is skipped when the
                // environment already decides.
                asked = true;
                return c.sessionBusHasOwner;
            });
        EXPECT_EQ(present, c.present);
        EXPECT_EQ(asked, c.sessionBusAsked);
    }
}
