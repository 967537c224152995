/*
 * Tracks which spare keycodes the typer may lend and when each last sent a key, and picks keycodes
 * for new keysyms from that. setKeymap() rebuilds the pool from a fresh read of the keymap, and
 * didRemap() and didSendKey() record what the typer did. The query methods compare each slot's
 * last event with the time they are given, measured against kRemapDelay. The pool never reads a
 * clock or talks to the server itself.
 */
#include "xtyping/SpareKeycodePool.h"

#include <algorithm>
#include <limits>

void SpareKeycodePool::setKeymap(const std::vector<std::pair<Keycode, Keysym>>& candidates) {
    std::map<Keycode, Slot> kept;
    // Any keycode not among the candidates leaves the pool.
    for (const auto& [keycode, keysym] : candidates) {
        const auto known = keycodes_.find(keycode);
        // An empty keycode joins the pool, or stays in it, with no keysym, even one the pool had
        // lent.
        if (keysym == kNoSymbol) {
            // Keep the time of its last event: the age rule still holds for it.
            Slot slot;
            if (known != keycodes_.end()) {
                slot.lastEvent = known->second.lastEvent;
            }
            kept.emplace(keycode, slot);
        } else if (known != keycodes_.end() && known->second.keysym == keysym) {
            kept.emplace(keycode, known->second);
        }
    }
    keycodes_ = std::move(kept);
}

SpareKeycodePool::Keysym SpareKeycodePool::keysymOf(Keycode keycode) const {
    const auto found = keycodes_.find(keycode);
    return found == keycodes_.end() ? kNoSymbol : found->second.keysym;
}

std::optional<SpareKeycodePool::Keycode> SpareKeycodePool::keycodeCarrying(Keysym keysym) const {
    if (keysym == kNoSymbol) {
        return std::nullopt;
    }
    for (const auto& [keycode, slot] : keycodes_) {
        if (slot.keysym == keysym) {
            return keycode;
        }
    }
    return std::nullopt;
}

std::optional<SpareKeycodePool::Keycode> SpareKeycodePool::keycodeToRemap(std::int64_t now) const {
    std::optional<Keycode> best;
    // Ranked by: carries something (empty ones first), then the age of the last event
    // (never used first, then the oldest), then the map's order (lowest keycode first).
    auto rank = [](const Slot& slot) {
        return std::make_pair(slot.keysym != kNoSymbol,
                              slot.lastEvent.value_or(std::numeric_limits<std::int64_t>::min()));
    };
    for (const auto& [keycode, slot] : keycodes_) {
        // A keycode whose last event is younger than kRemapDelay may still be looked up by an
        // application for that event, so it is passed over.
        if (slot.lastEvent && now - *slot.lastEvent < kRemapDelay) {
            continue;
        }
        // The strict comparison keeps the first of equal ranks, the lowest keycode. Example at now
        // 1.0 s: keycode 10, used at 0.95 s, is skipped; 11, carrying a keysym and used at 0.5 s,
        // ranks (true, 0.5 s); 12, empty and never used, ranks (false, min) and wins.
        if (!best || rank(slot) < rank(keycodes_.at(*best))) {
            best = keycode;
        }
    }
    return best;
}

std::vector<SpareKeycodePool::Keycode> SpareKeycodePool::adjacentToRemap(
    std::int64_t now, std::size_t count, const std::set<Keysym>& keep) const {
    const auto usable = [&](const Slot& slot) {
        const bool old = !slot.lastEvent || now - *slot.lastEvent >= kRemapDelay;
        return old && keep.count(slot.keysym) == 0;
    };
    using Rank = std::pair<std::size_t, std::int64_t>;
    std::optional<Rank> bestRank;
    std::optional<Keycode> bestStart;
    // A single keycode is keycodeToRemap()'s work, so fewer than two give no run.
    if (count < 2) {
        return {};
    }
    for (auto start = keycodes_.begin(); start != keycodes_.end(); ++start) {
        Rank rank{0, std::numeric_limits<std::int64_t>::min()};
        auto at = start;
        std::size_t length = 0;
        for (; length < count && at != keycodes_.end(); ++length, ++at) {
            // The map is ordered, so a run breaks at the first gap in numbers, or at a keycode
            // that is too young or carries a keysym to keep.
            if (at->first != start->first + length || !usable(at->second)) {
                break;
            }
            rank.first += at->second.keysym != kNoSymbol ? 1 : 0;
            rank.second =
                std::max(rank.second,
                         at->second.lastEvent.value_or(std::numeric_limits<std::int64_t>::min()));
        }
        // Only whole runs count, and the strict comparison keeps the lowest start among equal
        // ranks. Example: with pool 40, 41, 42 and 50 and a count of 3, only the run from 40 can
        // be whole, because the run from 41 breaks at 50.
        if (length == count && (!bestRank || rank < *bestRank)) {
            bestRank = rank;
            bestStart = start->first;
        }
    }
    std::vector<Keycode> run;
    // When no run was found, bestStart is empty and so is the answer.
    for (std::size_t index = 0; bestStart && index < count; ++index) {
        run.push_back(*bestStart + static_cast<Keycode>(index));
    }
    return run;
}

std::optional<std::int64_t> SpareKeycodePool::nextRemapTime() const {
    std::optional<std::int64_t> earliest;
    for (const auto& [keycode, slot] : keycodes_) {
        // A never-used keycode is free at once, so it makes the answer the lowest time there is;
        // keycodes used at 1.0 s and 1.2 s give 1.1 s.
        const std::int64_t free = slot.lastEvent ? *slot.lastEvent + kRemapDelay
                                                 : std::numeric_limits<std::int64_t>::min();
        earliest = earliest ? std::min(*earliest, free) : free;
    }
    return earliest;
}

std::int64_t SpareKeycodePool::settledTime() const {
    std::int64_t latest = std::numeric_limits<std::int64_t>::min();
    for (const auto& [keycode, slot] : keycodes_) {
        if (slot.lastEvent) {
            // With no events at all the answer stays the lowest time, already past.
            latest = std::max(latest, *slot.lastEvent + kRemapDelay);
        }
    }
    return latest;
}

void SpareKeycodePool::didRemap(Keycode keycode, Keysym keysym) {
    const auto found = keycodes_.find(keycode);
    // A keycode not in the pool is ignored, and the last event is kept, so a remapped keycode
    // still waits out the delay of its previous key.
    if (found != keycodes_.end()) {
        found->second.keysym = keysym;
    }
}

void SpareKeycodePool::didSendKey(Keycode keycode, std::int64_t now) {
    const auto found = keycodes_.find(keycode);
    if (found != keycodes_.end()) {
        found->second.lastEvent = now;
    }
}

std::vector<SpareKeycodePool::Keycode> SpareKeycodePool::carryingKeycodes() const {
    std::vector<Keycode> carrying;
    for (const auto& [keycode, slot] : keycodes_) {
        // The map's order gives the keycodes lowest first.
        if (slot.keysym != kNoSymbol) {
            carrying.push_back(keycode);
        }
    }
    return carrying;
}
