#include "keyboard/KeyboardScrollMemory.h"

#include <algorithm>

#include "foundation/NSTimer.h"
#include "foundation/NSUserDefaults.h"

KeyboardScrollMemory::KeyboardScrollMemory(NSUserDefaults& store, Keys keys, Kept kept)
    : store_(store), keys_(keys), kept_(kept) {}

KeyboardScrollMemory::~KeyboardScrollMemory() {
    // A timer that outlived the keyboard would stay on the run loop until its time came;
    // while the clock stands (a script restarting the keyboard again and again) they pile up.
    if (timer_) {
        timer_->invalidate();
    }
}

void KeyboardScrollMemory::remember(const std::vector<NSIndexPath>& visible) {
    // What is kept now stands, whatever the store held before.
    read_ = true;
    if (visible.empty()) {
        store_.setObjectForKey(std::nullopt, keys_.section);
        store_.setObjectForKey(std::nullopt, keys_.item);
    } else {
        NSIndexPath kept = visible.front();
        for (const NSIndexPath& path : visible) {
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
    restored_ = true;
    if (!position()) {
        return;
    }
    scroll_ = std::make_shared<const std::function<void()>>(std::move(scroll));
    std::weak_ptr<const std::function<void()>> weakScroll = scroll_;
    timer_ = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        kInitialScrollDelay, false, [weakScroll](NSTimer&) {
            if (const auto scroll = weakScroll.lock(); scroll && *scroll) {
                (*scroll)();
            }
        });
}
