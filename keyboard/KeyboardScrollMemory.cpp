#include "keyboard/KeyboardScrollMemory.h"

#include <algorithm>

#include "foundation/NSTimer.h"
#include "foundation/NSUserDefaults.h"

namespace {
const char* const kSectionKey = "lastVisibleSection";
const char* const kItemKey = "lastVisibleItem";
}  // namespace

KeyboardScrollMemory::KeyboardScrollMemory(NSUserDefaults& store) : store_(store) {}

KeyboardScrollMemory::~KeyboardScrollMemory() {
    // A timer that outlived the keyboard would stay on the run loop until its time came;
    // while the clock stands (a script restarting the keyboard again and again) they pile up.
    if (timer_) {
        timer_->invalidate();
    }
}

void KeyboardScrollMemory::remember(const std::vector<NSIndexPath>& visible) {
    if (visible.empty()) {
        store_.setObjectForKey(std::nullopt, kSectionKey);
        store_.setObjectForKey(std::nullopt, kItemKey);
    } else {
        // The two minima are taken separately: the start of the topmost section shown.
        long section = visible.front().section;
        long item = visible.front().item;
        for (const NSIndexPath& path : visible) {
            section = std::min(section, path.section);
            item = std::min(item, path.item);
        }
        position_ = NSIndexPath{section, item};
        store_.setObjectForKey(PlistValue(section), kSectionKey);
        store_.setObjectForKey(PlistValue(item), kItemKey);
    }
    store_.synchronize();
}

void KeyboardScrollMemory::restoreOnce(std::function<void()> scroll) {
    if (restored_) {
        return;
    }
    restored_ = true;
    const auto section = store_.integerForKey(kSectionKey);
    const auto item = store_.integerForKey(kItemKey);
    if (!section || !item) {
        return;
    }
    position_ = NSIndexPath{static_cast<long>(*section), static_cast<long>(*item)};
    scroll_ = std::make_shared<const std::function<void()>>(std::move(scroll));
    std::weak_ptr<const std::function<void()>> weakScroll = scroll_;
    timer_ = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        kInitialScrollDelay, false, [weakScroll](NSTimer&) {
            if (const auto scroll = weakScroll.lock(); scroll && *scroll) {
                (*scroll)();
            }
        });
}
