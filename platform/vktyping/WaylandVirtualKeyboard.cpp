#include "vktyping/WaylandVirtualKeyboard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/ErrorText.h"
#include "waylandprotocols/virtual-keyboard-client.h"

namespace {

void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t /*version*/) {
    auto& globals = *static_cast<WaylandVirtualKeyboard::Globals*>(data);
    // Version 1 of each is all that is used; the first seat is the person's.
    if (!globals.seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        globals.seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (!globals.manager &&
               std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        globals.manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void removeGlobal(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener kRegistryListener = {announceGlobal, removeGlobal};

// The keymap in a sealed memory file, as the protocol passes it: its text and the NUL after
// it, which the compositor's xkbcommon reads up to.
int keymapFile(const std::string& text) {
    const int fd = memfd_create("glyphboard-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return -1;
    }
    const char* data = text.c_str();
    std::size_t left = text.size() + 1;
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            close(fd);
            return -1;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Nobody may change it under the compositor's mapping.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

}  // namespace

std::unique_ptr<WaylandVirtualKeyboard> WaylandVirtualKeyboard::open(std::string& whyNot) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::unique_ptr<WaylandVirtualKeyboard> keyboard(new WaylandVirtualKeyboard());
    keyboard->display_ = wl_display_connect(nullptr);
    if (!keyboard->display_) {
        whyNot = "cannot connect to the Wayland compositor " +
                 ErrorText::quoted(name && *name ? name : "wayland-0");
        return nullptr;
    }
    keyboard->registry_ = wl_display_get_registry(keyboard->display_);
    wl_registry_add_listener(keyboard->registry_, &kRegistryListener, &keyboard->globals_);
    if (wl_display_roundtrip(keyboard->display_) < 0) {
        whyNot = "the Wayland compositor closed the connection";
        return nullptr;
    }
    if (!keyboard->globals_.manager) {
        whyNot =
            "the Wayland compositor offers no virtual keyboard (zwp_virtual_keyboard_manager_v1)";
        return nullptr;
    }
    if (!keyboard->globals_.seat) {
        whyNot = "the Wayland compositor offers no seat";
        return nullptr;
    }
    keyboard->keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        keyboard->globals_.manager, keyboard->globals_.seat);
    // A compositor that does not let this program have a virtual keyboard ends the
    // connection with an error.
    if (wl_display_roundtrip(keyboard->display_) < 0) {
        whyNot = "the Wayland compositor refused a virtual keyboard";
        return nullptr;
    }
    return keyboard;
}

WaylandVirtualKeyboard::~WaylandVirtualKeyboard() {
    if (!display_) {
        return;
    }
    if (keyboard_) {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
    }
    if (globals_.manager) {
        zwp_virtual_keyboard_manager_v1_destroy(globals_.manager);
    }
    if (globals_.seat) {
        wl_seat_destroy(globals_.seat);
    }
    if (registry_) {
        wl_registry_destroy(registry_);
    }
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

bool WaylandVirtualKeyboard::connected() const {
    return wl_display_get_error(display_) == 0;
}

bool WaylandVirtualKeyboard::setKeymap(const std::string& text) {
    if (!connected()) {
        return false;
    }
    const int fd = keymapFile(text);
    if (fd < 0) {
        return false;
    }
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(text.size() + 1));
    // The request took a copy of the descriptor.
    close(fd);
    return connected();
}

bool WaylandVirtualKeyboard::clearModifiers() {
    if (!connected()) {
        return false;
    }
    zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
    return connected();
}

bool WaylandVirtualKeyboard::sendKey(Keycode keycode) {
    if (!connected()) {
        return false;
    }
    // The compositor stamps the events of every other device with the machine's monotonic
    // clock and passes these on unchanged, so they go on the same clock, not the run loop's,
    // which counts from the program's start: an application may compare the times of a key
    // and a click.
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const std::int64_t now =
        static_cast<std::int64_t>(monotonic.tv_sec) * 1'000'000'000 + monotonic.tv_nsec;
    zwp_virtual_keyboard_v1_key(keyboard_, times_.next(now), keycode,
                                WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_, times_.next(now), keycode,
                                WL_KEYBOARD_KEY_STATE_RELEASED);
    return connected();
}

bool WaylandVirtualKeyboard::flush() {
    return wl_display_roundtrip(display_) >= 0;
}
