#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "xtyping/SpareKeycodePool.h"

// The server's keyboard as KeyTyper types on it: its keymap, the remapping of keycodes and
// the key events it is sent. The X server's is XTestTypingKeyboard; tests give a fake one.
class TypingKeyboard {
public:
    using Keycode = SpareKeycodePool::Keycode;
    using Keysym = SpareKeycodePool::Keysym;
    using Remap = std::pair<Keycode, Keysym>;

    // A key to press for a keysym, with Shift held around it or not.
    struct KeyStroke {
        Keycode keycode = 0;
        bool shift = false;
        bool operator==(const KeyStroke&) const = default;
    };

    virtual ~TypingKeyboard() = default;

    // Whether the keymap changed since this was last asked (the user changed the layout,
    // or a remap took effect); true the first time.
    virtual bool keymapChanged() = 0;
    // Each keycode that carries no keysym (kNoSymbol) or one keysym only, in any columns.
    virtual std::vector<Remap> uniformKeycodes() = 0;
    // The key that types the keysym in the active group and the modifiers held now, needing
    // at most Shift; none when no key of the keymap does.
    virtual std::optional<KeyStroke> strokeFor(Keysym keysym) = 0;
    // Gives keycodes new keysyms (kNoSymbol for none), in every column, in as few requests
    // as the keycodes allow; false when the server refused.
    virtual bool remap(const std::vector<Remap>& remaps) = 0;
    // Sends a press and a release of the key, back to back; false when the server refused.
    virtual bool sendKey(const KeyStroke& stroke) = 0;
    // Sends what was queued and waits until the server has handled it; false when the
    // server refused some of it.
    virtual bool flush() = 0;
};
