/*
 * Keeps, for each buffer, what it lacks of the picture, and one shared record of what the
 * compositor has not been told of. take() hands out a free buffer with both records and resets
 * them, giveBack() merges them back, and released() frees a buffer again. A slot marked whole
 * keeps no stale region, since whole covers it, and unshown_ is likewise left empty while
 * wholeUnshown_ holds.
 */
#include "window/SwapBufferDamage.h"

// Zero buffers is taken as one, so take() has at least one slot to consider.
SwapBufferDamage::SwapBufferDamage(std::size_t buffers) : slots_(buffers == 0 ? 1 : buffers) {}

void SwapBufferDamage::invalidateAll() {
    for (Slot& slot : slots_) {
        slot.whole = true;
        slot.stale.clear();
    }
    wholeUnshown_ = true;
    unshown_.clear();
}

void SwapBufferDamage::add(const DamageRegion& damage) {
    if (damage.isEmpty()) {
        return;
    }
    // Slots already whole skip the add, as whole covers any damage.
    for (Slot& slot : slots_) {
        if (!slot.whole) {
            slot.stale.add(damage);
        }
    }
    if (!wholeUnshown_) {
        unshown_.add(damage);
    }
}

std::optional<SwapBufferDamage::Frame> SwapBufferDamage::take() {
    std::optional<std::size_t> chosen;
    for (std::size_t index = 0; index < slots_.size(); ++index) {
        const Slot& slot = slots_[index];
        if (slot.held) {
            continue;
        }
        // The buffer filled last lags the picture least.
        if (!chosen || slot.filled > slots_[*chosen].filled) {
            // Of free slots filled at 3 and 5, the one at 5 is chosen; a slot never filled has 0,
            // so any filled slot wins over it.
            chosen = index;
        }
    }
    if (!chosen) {
        return std::nullopt;
    }
    Slot& slot = slots_[*chosen];
    Frame frame;
    frame.buffer = *chosen;
    frame.copyWhole = slot.whole;
    frame.copy = slot.stale;
    frame.showWhole = wholeUnshown_;
    frame.shown = unshown_;
    frame.previousFill = slot.filled;
    slot.held = true;
    slot.whole = false;
    slot.stale.clear();
    // The count starts at 1 for the first take, so new slots sort oldest; the old count travels in
    // the frame so that giveBack() restores the order.
    slot.filled = ++fills_;
    wholeUnshown_ = false;
    unshown_.clear();
    return frame;
}

void SwapBufferDamage::giveBack(const Frame& frame) {
    if (frame.buffer >= slots_.size()) {
        return;
    }
    Slot& slot = slots_[frame.buffer];
    slot.held = false;
    slot.filled = frame.previousFill;
    // The buffer may hold part of the copy; what it lacks is at most what the copy was for.
    if (frame.copyWhole) {
        slot.whole = true;
        slot.stale.clear();
    } else if (!slot.whole) {
        slot.stale.add(frame.copy);
    }
    // Damage drawn since take() stays in unshown_, and the frame's shown region joins it.
    if (frame.showWhole) {
        wholeUnshown_ = true;
        unshown_.clear();
    } else if (!wholeUnshown_) {
        unshown_.add(frame.shown);
    }
}

// An index out of range is ignored, as in giveBack().
void SwapBufferDamage::released(std::size_t buffer) {
    if (buffer < slots_.size()) {
        slots_[buffer].held = false;
    }
}
