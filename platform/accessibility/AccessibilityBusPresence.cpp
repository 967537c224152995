/*
 * Decides whether an accessibility bus runs by checking three environment variables in turn, and
 * asks the session bus only when they leave the question open. The public overload gives the rule
 * the real environment and a live session-bus query; the other overload takes both as functions.
 */
#include "accessibility/AccessibilityBusPresence.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>

namespace {

bool isSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// Asks the session bus whether the accessibility bus's launcher owns its name. No session bus
// (none configured, or none answering) means no accessibility bus either.
bool sessionBusHasAccessibilityBus() {
    GError* error = nullptr;
    // A missing or unreachable session bus makes the answer false, not an error.
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (connection == nullptr) {
        g_clear_error(&error);
        return false;
    }
    // The call waits at most 1000 ms, so a session bus that does not answer delays the start by no
    // more than a second.
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.a11y.Bus"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
    // The connection is released before the reply is checked, so both the failure and success
    // paths drop it.
    g_object_unref(connection);
    if (reply == nullptr) {
        g_clear_error(&error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

}  // namespace

bool AccessibilityBusPresence::present(const Environment& environment,
                                       const NameHasOwner& sessionBusHasOwner) {
    const char* off = environment("NO_AT_BRIDGE");
    // Only the exact value "1" turns the bridge off; for example "0" or "yes" falls through to the
    // next checks.
    if (off != nullptr && std::strcmp(off, "1") == 0) {
        return false;
    }
    if (isSet(environment("AT_SPI_BUS_ADDRESS"))) {
        return true;
    }
    // Without a session bus address, sessionBusHasOwner is never called.
    if (!isSet(environment("DBUS_SESSION_BUS_ADDRESS"))) {
        return false;
    }
    return sessionBusHasOwner();
}

bool AccessibilityBusPresence::present() {
    return present([](const char* variable) { return std::getenv(variable); },
                   sessionBusHasAccessibilityBus);
}
