#pragma once

#include <cstdint>
#include <string>

// The compositor's virtual keyboard as VirtualKeyboardTyper types on it: a keymap of its own
// and key events. The Wayland one is WaylandVirtualKeyboard; tests give a fake one.
class VirtualKeyboardDevice {
public:
    // A keycode of the virtual keyboard protocol (evdev's, eight below the keymap's).
    using Keycode = std::uint32_t;

    virtual ~VirtualKeyboardDevice() = default;

    // Gives the keyboard the keymap, the text xkbcommon wrote; false when it could not go.
    virtual bool setKeymap(const std::string& text) = 0;
    // Whether the keyboard may still have the keymap last given: false once the compositor
    // told of another (one of its own that it gave the keyboard, or another keyboard's
    // while that one typed), so that the keymap must be given again before a key.
    virtual bool keymapKept() = 0;
    // Sets every modifier, latched and locked ones too, and the group to none.
    virtual bool clearModifiers() = 0;
    // Sends a press and a release of the key, back to back; false when it could not go.
    virtual bool sendKey(Keycode keycode) = 0;
    // Sends what was queued and waits until the compositor has handled it, so that nothing
    // piles up unsent; false when the connection failed.
    virtual bool flush() = 0;
};
