#include "vktyping/VirtualKeymapPlan.h"

#include <algorithm>
#include <set>
#include <tuple>

VirtualKeymapPlan::VirtualKeymapPlan(Keycode backSpaceKeycode, Keycode firstCharacterKeycode,
                                     std::size_t characterKeycodes)
    : backSpaceKeycode_(backSpaceKeycode) {
    for (std::size_t index = 0; index < std::max<std::size_t>(characterKeycodes, 1); ++index) {
        const auto keycode = static_cast<Keycode>(firstCharacterKeycode + index);
        if (keycode != backSpaceKeycode) {
            slots_.emplace(keycode, Slot{});
        }
    }
    // BackSpace inside the range would leave no keycode at all with a range of one.
    if (slots_.empty()) {
        slots_.emplace(backSpaceKeycode + 1, Slot{});
    }
}

std::size_t VirtualKeymapPlan::roundLength(const std::vector<Keysym>& keysyms,
                                           std::size_t from) const {
    std::set<Keysym> distinct;
    std::size_t length = 0;
    for (; from + length < keysyms.size(); ++length) {
        const Keysym keysym = keysyms[from + length];
        if (keysym == 0 || keysym == kBackSpace || distinct.count(keysym) != 0) {
            continue;
        }
        if (distinct.size() == slots_.size()) {
            break;
        }
        distinct.insert(keysym);
    }
    return length;
}

std::size_t VirtualKeymapPlan::makeRoom(const std::vector<Keysym>& keysyms, std::size_t from,
                                        std::size_t length, std::int64_t now, bool& changed) {
    changed = false;
    std::set<Keysym> needed;
    for (std::size_t index = from; index < from + length; ++index) {
        if (keysyms[index] != 0 && keysyms[index] != kBackSpace) {
            needed.insert(keysyms[index]);
        }
    }
    // The keycodes the round may take: free ones first, then the one used longest ago, the
    // lowest keycode first among equals; none whose last key is too recent.
    std::vector<Keycode> free;
    for (const auto& [keycode, slot] : slots_) {
        const bool rested = !slot.lastKeyTime || now - *slot.lastKeyTime >= kRemapDelay;
        if (needed.count(slot.keysym) == 0 && rested) {
            free.push_back(keycode);
        }
    }
    std::stable_sort(free.begin(), free.end(), [this](Keycode left, Keycode right) {
        const Slot& a = slots_.at(left);
        const Slot& b = slots_.at(right);
        return std::make_tuple(a.keysym != 0, a.lastUse) <
               std::make_tuple(b.keysym != 0, b.lastUse);
    });
    std::size_t taken = 0;
    for (std::size_t index = from; index < from + length; ++index) {
        const Keysym keysym = keysyms[index];
        if (keysym == 0 || keysym == kBackSpace || keycodes_.count(keysym) != 0) {
            continue;
        }
        if (taken == free.size()) {
            return index - from;
        }
        const Keycode keycode = free[taken++];
        Slot& slot = slots_.at(keycode);
        if (slot.keysym != 0) {
            keycodes_.erase(slot.keysym);
        }
        slot = Slot{keysym, 0, std::nullopt};
        keycodes_[keysym] = keycode;
        changed = true;
    }
    return length;
}

VirtualKeymapPlan::Round VirtualKeymapPlan::planRound(const std::vector<Keysym>& keysyms,
                                                      std::size_t from, std::int64_t now) {
    Round round;
    if (from >= keysyms.size()) {
        return round;
    }
    const std::size_t length = std::max<std::size_t>(roundLength(keysyms, from), 1);
    round.taken = makeRoom(keysyms, from, length, now, round.keymapChanged);
    for (std::size_t index = from; index < from + round.taken; ++index) {
        const Keysym keysym = keysyms[index];
        if (keysym == 0) {
            continue;
        }
        if (keysym == kBackSpace) {
            round.keycodes.push_back(backSpaceKeycode_);
            continue;
        }
        const Keycode keycode = keycodes_.at(keysym);
        Slot& slot = slots_.at(keycode);
        slot.lastUse = ++uses_;
        slot.lastKeyTime = now;
        round.keycodes.push_back(keycode);
    }
    return round;
}

std::int64_t VirtualKeymapPlan::nextRemapTime(std::int64_t now) const {
    std::optional<std::int64_t> next;
    for (const auto& [keycode, slot] : slots_) {
        if (slot.lastKeyTime && *slot.lastKeyTime + kRemapDelay > now) {
            const std::int64_t rested = *slot.lastKeyTime + kRemapDelay;
            next = next ? std::min(*next, rested) : rested;
        }
    }
    return next.value_or(now);
}

std::map<VirtualKeymapPlan::Keycode, VirtualKeymapPlan::Keysym> VirtualKeymapPlan::keymap() const {
    std::map<Keycode, Keysym> keymap{{backSpaceKeycode_, kBackSpace}};
    for (const auto& [keycode, slot] : slots_) {
        if (slot.keysym != 0) {
            keymap.emplace(keycode, slot.keysym);
        }
    }
    return keymap;
}
