#pragma once

#include <memory>
#include <string>

#include "vktyping/KeyEventTimes.h"
#include "vktyping/VirtualKeyboardDevice.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

// A virtual keyboard of the Wayland compositor, on a connection of its own: the compositor
// sends its keys to whichever window has the focus, as it does a real keyboard's. Its own
// connection keeps it apart from the window's host, whichever host shows the panel: it sends
// requests only, and reads the compositor's answers only while it waits for them in
// flush(), so nothing of it joins the window's loop.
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
    bool clearModifiers() override;
    bool sendKey(Keycode keycode) override;
    bool flush() override;

    // What the registry offered, as it announces it.
    struct Globals {
        wl_seat* seat = nullptr;
        zwp_virtual_keyboard_manager_v1* manager = nullptr;
    };

private:
    WaylandVirtualKeyboard() = default;
    bool connected() const;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    Globals globals_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    KeyEventTimes times_;
};
