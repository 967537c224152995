#pragma once

#include <memory>
#include <string>

#include "vktyping/KeyEventTimes.h"
#include "vktyping/VirtualKeyboardDevice.h"
#include "wayland/WaylandConnection.h"
#include "wayland/WaylandEventQueue.h"

struct wl_keyboard;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// A virtual keyboard of the Wayland compositor: the compositor sends its keys to whichever
// window has the focus, as it does a real keyboard's. It shares the panel's connection, but
// its objects' events go to an event queue of its own: it reads them only while it waits for
// them, in flush() and keymapKept(), and that wait dispatches none of the panel's events (it
// comes in the middle of the panel's click), so nothing of it joins the window's loop and
// nothing of the window's loop runs inside it.
//
// The connection also listens to the seat's keyboard (it never has the focus, so it hears
// no keys, only which keymap the seat announces): the compositor may give the virtual
// keyboard a layout of its own (sway does when its configuration is reloaded or its input
// settings change), and the keys would then type that layout's characters.
class WaylandVirtualKeyboard : public VirtualKeyboardDevice {
public:
    // Makes a virtual keyboard on the first seat of the connection's compositor, which it
    // keeps while it lasts; none, with why not, when the compositor offers no virtual
    // keyboard or refuses one.
    static std::unique_ptr<WaylandVirtualKeyboard> open(
        std::shared_ptr<WaylandConnection> connection, std::string& whyNot);
    // The same on a connection of its own to the compositor that WAYLAND_DISPLAY names,
    // for a typist without a panel.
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

    std::shared_ptr<WaylandConnection> connection_;
    // Every object of the keyboard is on it.
    std::unique_ptr<WaylandEventQueue> queue_;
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
