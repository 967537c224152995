#include "vktyping/WaylandVirtualKeyboard.h"

#include "typing/TypingPause.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/ErrorText.h"
#include "waylandprotocols/virtual-keyboard-client.h"

// The listeners' functions, each taking the keyboard as its data.
struct WaylandVirtualKeyboard::Listeners {
    static WaylandVirtualKeyboard& of(void* data) {
        return *static_cast<WaylandVirtualKeyboard*>(data);
    }

    static void capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        of(data).seatCapabilities(capabilities);
    }

    static void keymap(void* data, wl_keyboard*, std::uint32_t /*format*/, std::int32_t fd,
                       std::uint32_t size) {
        of(data).keymapAnnounced(fd, size);
    }
    static void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t) {}
    static void modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t) {}

    static const wl_seat_listener kSeatListener;
    static const wl_keyboard_listener kKeyboardListener;
};

// A version 1 seat has no name event.
const wl_seat_listener WaylandVirtualKeyboard::Listeners::kSeatListener = {&Listeners::capabilities,
                                                                           nullptr};
const wl_keyboard_listener WaylandVirtualKeyboard::Listeners::kKeyboardListener = {
    &Listeners::keymap, &Listeners::enter,     &Listeners::leave,
    &Listeners::key,    &Listeners::modifiers, nullptr};

namespace {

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
    std::string unreachable;
    std::shared_ptr<WaylandConnection> connection = WaylandConnection::connect(unreachable);
    if (!connection) {
        whyNot = "cannot connect to the Wayland compositor " +
                 ErrorText::quoted(name && *name ? name : "wayland-0");
        return nullptr;
    }
    return open(std::move(connection), whyNot);
}

std::unique_ptr<WaylandVirtualKeyboard> WaylandVirtualKeyboard::open(
    std::shared_ptr<WaylandConnection> connection, std::string& whyNot) {
    if (connection->isLost()) {
        whyNot = "the Wayland compositor closed the connection";
        return nullptr;
    }
    const WaylandConnection::Global* manager =
        connection->find(zwp_virtual_keyboard_manager_v1_interface.name);
    if (!manager) {
        whyNot =
            "the Wayland compositor offers no virtual keyboard (zwp_virtual_keyboard_manager_v1)";
        return nullptr;
    }
    // The first seat is the person's.
    const WaylandConnection::Global* seat = connection->find(wl_seat_interface.name);
    if (!seat) {
        whyNot = "the Wayland compositor offers no seat";
        return nullptr;
    }
    std::unique_ptr<WaylandVirtualKeyboard> keyboard(new WaylandVirtualKeyboard());
    keyboard->connection_ = std::move(connection);
    keyboard->queue_ = std::make_unique<WaylandEventQueue>(keyboard->connection_);
    WaylandConnection& shared = *keyboard->connection_;
    WaylandEventQueue* queue = keyboard->queue_.get();
    // Version 1 of each is all that is used.
    keyboard->seat_ = shared.bindAs<wl_seat>(*seat, wl_seat_interface, 1, queue);
    wl_seat_add_listener(keyboard->seat_, &Listeners::kSeatListener, keyboard.get());
    keyboard->manager_ = shared.bindAs<zwp_virtual_keyboard_manager_v1>(
        *manager, zwp_virtual_keyboard_manager_v1_interface, 1, queue);
    keyboard->keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        keyboard->manager_, keyboard->seat_);
    // A compositor that does not let this program have a virtual keyboard ends the
    // connection with an error.
    if (!shared.roundtrip(queue)) {
        whyNot = "the Wayland compositor refused a virtual keyboard";
        return nullptr;
    }
    return keyboard;
}

WaylandVirtualKeyboard::~WaylandVirtualKeyboard() {
    if (!connection_) {
        return;
    }
    if (keyboard_) {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
    }
    if (seatKeyboard_) {
        wl_keyboard_destroy(seatKeyboard_);
    }
    if (manager_) {
        zwp_virtual_keyboard_manager_v1_destroy(manager_);
    }
    if (seat_) {
        wl_seat_destroy(seat_);
    }
    // Its objects went first; the panel may keep the connection.
    queue_.reset();
    connection_->flush();
}

bool WaylandVirtualKeyboard::connected() const {
    return !connection_->isLost() && wl_display_get_error(connection_->display()) == 0;
}

void WaylandVirtualKeyboard::seatCapabilities(std::uint32_t capabilities) {
    // The seat has a keyboard once the virtual one is made; a keyboard asked for before
    // would hear nothing ever.
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && !seatKeyboard_) {
        seatKeyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(seatKeyboard_, &Listeners::kKeyboardListener, this);
    }
}

void WaylandVirtualKeyboard::keymapAnnounced(int fd, std::uint32_t size) {
    // The compositor writes the keymap as xkbcommon does, as the one given was written, so
    // the same keymap comes back as the same text, with its NUL.
    bool same = false;
    if (size == keymap_.size() + 1) {
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            same = std::memcmp(mapped, keymap_.c_str(), size) == 0;
            munmap(mapped, size);
        }
    }
    close(fd);
    keymapKept_ = same;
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
    keymap_ = text;
    keymapKept_ = true;
    return connected();
}

bool WaylandVirtualKeyboard::keymapKept() {
    // What the seat announced since the last wait.
    return connection_->roundtrip(queue_.get()) && keymapKept_;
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
    const bool done = connection_->roundtrip(queue_.get());
    TypingPause::giveWay();
    return done;
}
