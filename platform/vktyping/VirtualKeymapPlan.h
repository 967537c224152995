#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// Which keycode of a virtual keyboard types which keysym. The keyboard's keymap is ours
// alone, so every character gets a keycode of its own, typed without modifiers; BackSpace
// has a keycode of its own that never changes. Every keymap change is sent to the focused
// application, so there are few: a keycode keeps its keysym while typing goes on, the same
// character again needs no change, and a character missing from the keymap takes the
// keycode used longest ago, never one that the keys of the same round need. A text with more
// distinct characters than the keymap holds is typed in rounds, each with one keymap.
//
// An X server behind X11 applications (Xwayland) takes a new keymap as soon as it reads it,
// but looks the keys it read before up only when it handles them, which may be later: a
// keycode whose key went out a moment ago would type the new keymap's character. So a
// keycode takes a new keysym only kRemapDelay after its last key; a round that needs one
// before that ends short, and the rest waits (nextRemapTime()).
//
// Keycodes are those of the virtual keyboard protocol (evdev's, eight below the keymap's);
// times are the run loop clock's nanoseconds.
class VirtualKeymapPlan {
public:
    using Keycode = std::uint32_t;
    using Keysym = std::uint32_t;
    static constexpr Keysym kBackSpace = 0xFF08;
    static constexpr std::int64_t kRemapDelay = 100'000'000;

    // What one round types: its keycodes in order, for the first `taken` keysyms it was
    // given, with the keymap that keymap() then describes, changed or not.
    struct Round {
        std::size_t taken = 0;
        bool keymapChanged = false;
        std::vector<Keycode> keycodes;
    };

    // Characters go on `characterKeycodes` keycodes from `firstCharacterKeycode` on (at least
    // one), BackSpace on its own keycode outside them.
    VirtualKeymapPlan(Keycode backSpaceKeycode, Keycode firstCharacterKeycode,
                      std::size_t characterKeycodes);

    // Plans the next round of the keysyms from `from` on, typed at `now`, and takes its
    // keymap as the current one. A round takes as many keysyms as one keymap can type; none
    // when the first needs a keycode and none has rested kRemapDelay yet. A keysym of none (0)
    // types nothing.
    Round planRound(const std::vector<Keysym>& keysyms, std::size_t from, std::int64_t now);
    // When a round that took nothing at `now` may take something: when the next keycode has
    // rested kRemapDelay since its last key.
    std::int64_t nextRemapTime(std::int64_t now) const;

    // The keymap now: each keycode that carries a keysym, BackSpace's always.
    std::map<Keycode, Keysym> keymap() const;
    // How many keycodes characters may take.
    std::size_t capacity() const { return slots_.size(); }
    Keycode backSpaceKeycode() const { return backSpaceKeycode_; }

private:
    struct Slot {
        Keysym keysym = 0;
        // The order of its last key among all keys typed; 0 for never.
        std::uint64_t lastUse = 0;
        // When its last key went out; none for never.
        std::optional<std::int64_t> lastKeyTime;
    };

    std::size_t roundLength(const std::vector<Keysym>& keysyms, std::size_t from) const;
    // Gives each keysym of the round that has no keycode one, taken from those the round
    // does not need and that have rested long enough; answers how much of the round then has
    // keycodes, and sets `changed` when any keycode changed.
    std::size_t makeRoom(const std::vector<Keysym>& keysyms, std::size_t from, std::size_t length,
                         std::int64_t now, bool& changed);

    Keycode backSpaceKeycode_;
    std::map<Keycode, Slot> slots_;
    std::map<Keysym, Keycode> keycodes_;
    std::uint64_t uses_ = 0;
};
