#include "window/X11FontResolution.h"

#include <xcb/xcb.h>
#include <xcb/xcb_xrm.h>

#include <cstdlib>
#include <memory>

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

struct DatabaseDestroyer {
    void operator()(xcb_xrm_database_t* database) const { xcb_xrm_database_free(database); }
};

}  // namespace

std::optional<std::string> X11FontResolution::read() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return std::nullopt;
    }
    // A connection of its own for one property read: the window's connection is not open
    // yet, as its size depends on the answer.
    const std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(
        xcb_connect(name, nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        return std::nullopt;
    }
    const std::unique_ptr<xcb_xrm_database_t, DatabaseDestroyer> database(
        xcb_xrm_database_from_default(connection.get()));
    if (!database) {
        return std::nullopt;
    }
    char* value = nullptr;
    if (xcb_xrm_resource_get_string(database.get(), "Xft.dpi", "Xft.Dpi", &value) < 0 ||
        value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    std::free(value);
    return text;
}
