#pragma once

#include <memory>
#include <string>

#include "vktyping/KeyEventTimes.h"
#include "vktyping/VirtualKeyboardDevice.h"

struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// A virtual keyboard of the Wayland compositor, on a connection of its own: the compositor
// sends its keys to whichever window has the focus, as it does a real keyboard's. Its own
// connection keeps it apart from the window's host, whichever host shows the panel: it reads
// the compositor's events only while it waits for them, in flush() and keymapKept(), so
// nothing of it joins the window's loop.
//
// The connection also listens to the seat's keyboard (it never has the focus, so it hears
// no keys, only which keymap the seat announces): the compositor may give the virtual
// keyboard a layout of its own (sway does when its configuration is reloaded or its input
// settings change), and the keys would then type that layout's characters.
class WaylandVirtualKeyboard : public VirtualKeyboardDevice {
public:
    // Connects to the compositor that WAYLAND_DISPLAY names and makes a virtual keyboard on
    // its first seat; none, with why not, when there is no compositor or it offers no
    // virtual keyboard.
    static std::unique_ptr<WaylandVirtualKeyboard> open(std::string& whyNot);

    ~WaylandVirtualKeyboard() override;
    WaylandVirtualKeyboard(const WaylandVirtualKeyboard&) = delete;
    WaylandVirtualKeyboard& operator=(const WaylandVirtualKeyboard&) = delete;

    bool setKeymap(const std::string& text) override;
    bool keymapKept() override;
    bool clearModifiers() override;
    bool sendKey(Keycode keycode) override;
    bool flush() override;

private:
    struct Listeners;

    WaylandVirtualKeyboard() = default;
    bool connected() const;
    void seatCapabilities(std::uint32_t capabilities);
    void keymapAnnounced(int fd, std::uint32_t size);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    // The seat's keyboard as this connection sees it: only its keymaps.
    wl_keyboard* seatKeyboard_ = nullptr;
    // The keymap last given, and whether the seat's keymap may still be it: false once the
    // seat announced another since.
    std::string keymap_;
    bool keymapKept_ = true;
    KeyEventTimes times_;
};
