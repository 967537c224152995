#include "window/X11FontResolution.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct DatabaseDestroyer {
    void operator()(_XrmHashBucketRec* database) const { XrmDestroyDatabase(database); }
};

}  // namespace

std::optional<std::string> X11FontResolution::read() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return std::nullopt;
    }
    // A connection of its own for one property read: the window's connection is not open
    // yet, as its size depends on the answer.
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(name));
    if (!display) {
        return std::nullopt;
    }
    const char* resources = XResourceManagerString(display.get());
    if (resources == nullptr) {
        return std::nullopt;
    }
    XrmInitialize();
    const std::unique_ptr<_XrmHashBucketRec, DatabaseDestroyer> database(
        XrmGetStringDatabase(resources));
    if (!database) {
        return std::nullopt;
    }
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) ||
        value.addr == nullptr || type == nullptr || std::strcmp(type, "String") != 0) {
        return std::nullopt;
    }
    return std::string(value.addr, ::strnlen(value.addr, value.size));
}
