/*
 * Converts the record to and from its flat list of owner, keycode and keysym triples, and applies
 * the two edits panels make: replacing one owner's entries and reclaiming the entries of gone
 * owners. Entries keep the order in which they were read or added, and values() writes them back
 * in that order.
 */
#include "xtyping/LentKeycodeRecord.h"

#include <algorithm>
#include <set>

LentKeycodeRecord LentKeycodeRecord::fromValues(const std::vector<std::uint32_t>& values) {
    LentKeycodeRecord record;
    // Steps by whole triples, so a trailing one or two numbers are ignored.
    for (std::size_t index = 0; index + 3 <= values.size(); index += 3) {
        const Entry entry{values[index], values[index + 1], values[index + 2]};
        if (entry.owner != 0 && entry.keycode >= kMinKeycode && entry.keycode <= kMaxKeycode &&
            entry.keysym != SpareKeycodePool::kNoSymbol) {
            // A later entry of the same owner for the same keycode was appended after this
            // one, and stands in for it.
            std::erase_if(record.entries_, [&entry](const Entry& earlier) {
                return earlier.owner == entry.owner && earlier.keycode == entry.keycode;
            });
            // Erasing first and then appending moves a replaced entry to the end: the values
            // 5,20,100 followed by 5,20,200 give the single entry 5,20,200.
            record.entries_.push_back(entry);
        }
    }
    return record;
}

std::vector<std::uint32_t> LentKeycodeRecord::values() const {
    std::vector<std::uint32_t> values;
    values.reserve(entries_.size() * 3);
    for (const Entry& entry : entries_) {
        values.insert(values.end(), {entry.owner, entry.keycode, entry.keysym});
    }
    return values;
}

void LentKeycodeRecord::setLent(Owner owner, const std::map<Keycode, Keysym>& lent) {
    // Every entry of the owner goes, so a keycode it no longer lends leaves the record; entries of
    // other owners keep their places.
    std::erase_if(entries_, [owner](const Entry& entry) { return entry.owner == owner; });
    for (const auto& [keycode, keysym] : lent) {
        if (keysym != SpareKeycodePool::kNoSymbol) {
            entries_.push_back({owner, keycode, keysym});
        }
    }
}

std::vector<LentKeycodeRecord::Keycode> LentKeycodeRecord::reclaim(
    const std::function<bool(Owner)>& ownerExists,
    const std::function<Keysym(Keycode)>& keysymNow) {
    // Each owner is asked about once: asking goes to the X server.
    std::map<Owner, bool> living;
    for (const Entry& entry : entries_) {
        if (!living.count(entry.owner)) {
            living[entry.owner] = ownerExists(entry.owner);
        }
    }
    std::set<Keycode> lentByLiving;
    for (const Entry& entry : entries_) {
        // A keycode that a living owner lends is never reclaimed, even if a gone owner also has an
        // entry for it.
        if (living[entry.owner]) {
            lentByLiving.insert(entry.keycode);
        }
    }
    std::set<Keycode> reclaimed;
    for (const Entry& entry : entries_) {
        // Example: with entries (A,20,x), (B,20,y) and (B,21,z) and only A living, 20 is kept, 21
        // is reclaimed only while it still carries z, and both B entries are dropped.
        if (!living[entry.owner] && !lentByLiving.count(entry.keycode) &&
            keysymNow(entry.keycode) == entry.keysym) {
            reclaimed.insert(entry.keycode);
        }
    }
    std::erase_if(entries_, [&living](const Entry& entry) { return !living[entry.owner]; });
    // The set gives each keycode once, lowest first.
    return {reclaimed.begin(), reclaimed.end()};
}
