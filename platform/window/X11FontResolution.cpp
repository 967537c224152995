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
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(
        xcb_connect(name, &screenNumber));
    if (xcb_connection_has_error(connection.get()) != 0) {
        return std::nullopt;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.data == nullptr) {
        return std::nullopt;
    }
    // The resources the desktop loaded into the server, and only those: a file of the
    // person's that nothing loaded is not the desktop's word.
    const std::unique_ptr<xcb_xrm_database_t, DatabaseDestroyer> database(
        xcb_xrm_database_from_resource_manager(connection.get(), screens.data));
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
