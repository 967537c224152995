#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "xtyping/SpareKeycodePool.h"

// The record, kept where every panel on a display sees it, of the spare keycodes that
// panels lend: for each, the panel that lends it (a window the panel keeps while it runs,
// which goes when it ends, however it ends), the keycode and the keysym it lent. A panel
// that was killed before it gave its keycodes back leaves its entries behind; the next
// panel to start sets those keycodes back to no keysym, so that they are spare again,
// unless someone gave them another keysym since.
//
// It is stored as a flat list of numbers, three for each entry.
class LentKeycodeRecord {
public:
    using Keycode = SpareKeycodePool::Keycode;
    using Keysym = SpareKeycodePool::Keysym;
    using Owner = std::uint32_t;

    struct Entry {
        Owner owner = 0;
        Keycode keycode = 0;
        Keysym keysym = 0;
        bool operator==(const Entry&) const = default;
    };

    // The keycodes that the keymap can hold at all.
    static constexpr Keycode kMinKeycode = 8;
    static constexpr Keycode kMaxKeycode = 255;

    // Reads the stored numbers. Anyone may write them, so what cannot be an entry (a keycode
    // out of range, no keysym, no owner, a last triple cut short) is left out. A panel
    // appends the keycodes it lends anew, so an owner's later entry for a keycode replaces
    // its earlier one.
    static LentKeycodeRecord fromValues(const std::vector<std::uint32_t>& values);
    std::vector<std::uint32_t> values() const;

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    // Replaces the owner's entries with the keycodes it lends now.
    void setLent(Owner owner, const std::map<Keycode, Keysym>& lent);

    // Drops the entries of owners that are gone, and answers the keycodes to set back to no
    // keysym: those that still carry the keysym recorded, and that no living owner lends.
    std::vector<Keycode> reclaim(const std::function<bool(Owner)>& ownerExists,
                                 const std::function<Keysym(Keycode)>& keysymNow);

private:
    std::vector<Entry> entries_;
};
