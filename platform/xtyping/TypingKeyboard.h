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
    // The descriptor that the server's notices of changes to the keymap and the keyboard's
    // state arrive on, for the program's wait; -1 when there is none.
    virtual int noticeDescriptor() const { return -1; }
    // Whether notices were read off the descriptor already and wait to be taken, which a
    // wait on it would not see.
    virtual bool hasReadNotices() const { return false; }
    // Takes the notices that came, without waiting for any: whether something changed that
    // readAhead() has yet to read.
    virtual bool takeNotices() { return false; }
    // Reads now what the next keys need of the keymap and of the keyboard's state, so that
    // a key later waits for no reply of the server.
    virtual void readAhead() {}
    // Each keycode that carries no keysym (kNoSymbol) or one keysym only, in any columns.
    virtual std::vector<Remap> uniformKeycodes() = 0;
    // The key that types the keysym in the active group once clearModifiers() has taken
    // away what it can, needing at most Shift; none when no key of the keymap does, and none
    // for every keysym while a modifier stays in effect that cannot be taken away (a key
    // held on a physical keyboard): a spare keycode, which no modifier changes, types it
    // then.
    virtual std::optional<KeyStroke> strokeFor(Keysym keysym) = 0;
    // Gives keycodes new keysyms (kNoSymbol for none), each typed whatever the modifiers, in
    // one keymap change however far apart the keycodes lie, so that every other client
    // reads the keymap again once; false when the server refused.
    virtual bool remap(const std::vector<Remap>& remaps) = 0;
    // Takes away the effect of the modifiers the person has on, for the keys sent until
    // restoreModifiers(), so that a key types the same whatever they are: held modifier
    // keys are released, locked and latched modifiers cleared. False when a modifier stays
    // in effect that strokeFor() did not reckon with; it does from then on, so the strokes
    // must be asked again.
    virtual bool clearModifiers() = 0;
    // Puts back what clearModifiers() took away: a key the person holds is held again.
    virtual void restoreModifiers() = 0;
    // Sends a press and a release of the key, back to back; false when the server refused.
    virtual bool sendKey(const KeyStroke& stroke) = 0;
    // Sends what was queued and waits until the server has handled it; false when the
    // server refused some of it. The wait also leaves the server and the application that
    // reads the keys to themselves, rather than have the program's next work (drawing the
    // key's feedback) compete with them.
    virtual bool flush() = 0;
};
