/*
 * Keeps a grid position in the store under the two keys it was given and hands it back. remember
 * writes the position taken from the keys in sight and marks the memory as read, so a later lazy
 * read never replaces it with the store's older value. position reads the store at most once, and
 * restoreOnce schedules the given scroll on a timer the memory owns, on its first call only and
 * only when a position exists.
 */
#include "keyboard/KeyboardScrollMemory.h"

#include <algorithm>

#include "foundation/NSUserDefaults.h"

KeyboardScrollMemory::KeyboardScrollMemory(NSUserDefaults& store, Keys keys, Kept kept)
    : store_(store), keys_(keys), kept_(kept) {}

void KeyboardScrollMemory::remember(const std::vector<NSIndexPath>& visible) {
    // What is kept now stands, whatever the store held before.
    read_ = true;
    // No keys in sight removes both stored values, but a position already kept in memory stays as
    // it was.
    if (visible.empty()) {
        store_.setObjectForKey(std::nullopt, keys_.section);
        store_.setObjectForKey(std::nullopt, keys_.item);
    } else {
        NSIndexPath kept = visible.front();
        for (const NSIndexPath& path : visible) {
            // SectionStart takes the two minima apart: with (2,5) and (3,0) in sight it keeps
            // (2,0), not (2,5); FirstKey keeps the smallest index path as NSIndexPath orders them.
            if (kept_ == Kept::FirstKey) {
                kept = std::min(kept, path);
            } else {
                // The two minima are taken separately: the start of the topmost section shown.
                kept = {std::min(kept.section, path.section), std::min(kept.item, path.item)};
            }
        }
        position_ = kept;
        store_.setObjectForKey(PlistValue(kept.section), keys_.section);
        store_.setObjectForKey(PlistValue(kept.item), keys_.item);
    }
    store_.synchronize();
}

void KeyboardScrollMemory::read() {
    if (read_) {
        return;
    }
    read_ = true;
    const auto section = store_.integerForKey(keys_.section);
    const auto item = store_.integerForKey(keys_.item);
    // Both values must be stored; with only one of them there is no position.
    if (section && item) {
        position_ = NSIndexPath{static_cast<long>(*section), static_cast<long>(*item)};
    }
}

const std::optional<NSIndexPath>& KeyboardScrollMemory::position() {
    read();
    return position_;
}

void KeyboardScrollMemory::restoreOnce(std::function<void()> scroll) {
    if (restored_) {
        return;
    }
    // Marked before the position is checked, so a first call that finds no position still uses up
    // the restore.
    restored_ = true;
    if (!position()) {
        return;
    }
    scroll_ = std::move(scroll);
    // The timer is held in timer_, so the scroll runs only while the memory still lives.
    timer_ = OwnedTimer::scheduled(kInitialScrollDelay, false, [this] {
        if (scroll_) {
            scroll_();
        }
    });
}
