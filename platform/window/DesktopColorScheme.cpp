/*
 * Reads the desktop's colour scheme with one blocking call to the settings portal's Read method on
 * the session bus, strips the variants wrapped around the answer and maps the unsigned number
 * inside to a scheme. A missing bus, an unanswered call or an answer of another type gives none,
 * never an error.
 */
#include "window/DesktopColorScheme.h"

#include "foundation/SessionBusAddress.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The portal wraps its answer in one variant or, in older versions, in two.
GVariant* unwrapped(GVariant* value) {
    // Each pass takes one variant layer off and drops the reference to the outer one, so the
    // caller owns only the innermost value; a null value passes straight through.
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    return value;
}

}  // namespace

DesktopColorScheme DesktopColorSchemeReader::fromPortalValue(std::uint32_t value) {
    switch (value) {
        case 1:
            return DesktopColorScheme::Dark;
        case 2:
            return DesktopColorScheme::Light;
        default:
            return DesktopColorScheme::NoPreference;
    }
}

std::optional<DesktopColorScheme> DesktopColorSchemeReader::read(int timeoutMilliseconds) {
    // A bus that is not there is not ours to start.
    if (!SessionBusAddress::isReachable()) {
        return std::nullopt;
    }
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
        return std::nullopt;
    }
    // NO_AUTO_START keeps the call from launching a portal that is not running. The expected type
    // makes any reply other than a single variant come back as null.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read",
        g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMilliseconds, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) {
        return std::nullopt;
    }
    GVariant* value = unwrapped(g_variant_get_child_value(reply, 0));
    g_variant_unref(reply);
    std::optional<DesktopColorScheme> scheme;
    // A value that is not a uint32, such as a string, leaves the scheme empty rather than no
    // preference.
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        scheme = fromPortalValue(g_variant_get_uint32(value));
    }
    if (value) {
        g_variant_unref(value);
    }
    return scheme;
}
