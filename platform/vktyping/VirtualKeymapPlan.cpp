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

bool VirtualKeymapPlan::makeRoom(const std::vector<Keysym>& keysyms, std::size_t from,
                                 std::size_t length) {
    std::set<Keysym> needed;
    std::vector<Keysym> missing;
    for (std::size_t index = from; index < from + length; ++index) {
        const Keysym keysym = keysyms[index];
        if (keysym == 0 || keysym == kBackSpace || !needed.insert(keysym).second) {
            continue;
        }
        if (keycodes_.count(keysym) == 0) {
            missing.push_back(keysym);
        }
    }
    if (missing.empty()) {
        return false;
    }
    // The keycodes the round may take: free ones first, then the one used longest ago, the
    // lowest keycode first among equals.
    std::vector<Keycode> free;
    for (const auto& [keycode, slot] : slots_) {
        if (needed.count(slot.keysym) == 0) {
            free.push_back(keycode);
        }
    }
    std::stable_sort(free.begin(), free.end(), [this](Keycode left, Keycode right) {
        const Slot& a = slots_.at(left);
        const Slot& b = slots_.at(right);
        return std::make_tuple(a.keysym != 0, a.lastUse) <
               std::make_tuple(b.keysym != 0, b.lastUse);
    });
    for (std::size_t index = 0; index < missing.size(); ++index) {
        Slot& slot = slots_.at(free.at(index));
        if (slot.keysym != 0) {
            keycodes_.erase(slot.keysym);
        }
        slot = Slot{missing[index], 0};
        keycodes_[missing[index]] = free[index];
    }
    return true;
}

VirtualKeymapPlan::Round VirtualKeymapPlan::planRound(const std::vector<Keysym>& keysyms,
                                                      std::size_t from) {
    Round round;
    if (from >= keysyms.size()) {
        return round;
    }
    round.taken = std::max<std::size_t>(roundLength(keysyms, from), 1);
    round.keymapChanged = makeRoom(keysyms, from, round.taken);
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
        slots_.at(keycode).lastUse = ++uses_;
        round.keycodes.push_back(keycode);
    }
    return round;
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
