#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The spare keycodes that characters missing from the keymap are typed on: keycodes that
// carry no keysym at all, lent to one keysym at a time. An application looks up the
// keysym of a key event when it gets to it, which may be a little after the event, so a
// keycode takes a new keysym only kRemapDelay after its last event; until then a new
// character waits. A keycode that already carries a keysym is used again for it.
//
// Times are the run loop clock's nanoseconds; the pool keeps no clock of its own.
class SpareKeycodePool {
public:
    using Keycode = unsigned;
    using Keysym = std::uint32_t;
    static constexpr Keysym kNoSymbol = 0;
    static constexpr std::int64_t kRemapDelay = 100'000'000;

    // The keymap as read now: each keycode that carries no keysym (kNoSymbol) or one
    // keysym only. A keycode joins the pool when it carries none, and stays in
    // it when it carries the keysym that the pool gave it; any other is the user's.
    void setKeymap(const std::vector<std::pair<Keycode, Keysym>>& candidates);

    bool empty() const { return keycodes_.empty(); }
    std::size_t size() const { return keycodes_.size(); }
    bool contains(Keycode keycode) const { return keycodes_.count(keycode) != 0; }
    // The keysym a keycode of the pool carries now (kNoSymbol for none).
    Keysym keysymOf(Keycode keycode) const;

    // The keycode of the pool that carries the keysym, if one does.
    std::optional<Keycode> keycodeCarrying(Keysym keysym) const;
    // The keycode that may take a new keysym at the time: of those whose last event is at
    // least kRemapDelay old (or that never had one), one that carries nothing, else the
    // one used longest ago, the lowest keycode first among equals. None while every
    // keycode is younger.
    std::optional<Keycode> keycodeToRemap(std::int64_t now) const;
    // `count` keycodes of the pool with consecutive numbers that may all take a new keysym at
    // the time (two or more), carrying none of the keysyms to keep, for the characters of one
    // text that the keymap lacks: the server tells every client of a change to a range of
    // keycodes once, but of one to scattered keycodes once for each keyboard device. Ranked
    // by how many carry something, then by their newest event, the lowest first among
    // equals; empty when no such run is free now.
    std::vector<Keycode> adjacentToRemap(std::int64_t now, std::size_t count,
                                         const std::set<Keysym>& keep) const;
    // When keycodeToRemap() answers again; none for an empty pool.
    std::optional<std::int64_t> nextRemapTime() const;
    // When every keycode's last event is kRemapDelay old, so that all may change.
    std::int64_t settledTime() const;

    void didRemap(Keycode keycode, Keysym keysym);
    void didSendKey(Keycode keycode, std::int64_t now);
    // The keycodes that carry a keysym, lowest first: those to set back to none.
    std::vector<Keycode> carryingKeycodes() const;

private:
    struct Slot {
        Keysym keysym = kNoSymbol;
        std::optional<std::int64_t> lastEvent;
    };
    std::map<Keycode, Slot> keycodes_;
};
