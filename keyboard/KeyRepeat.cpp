/*
 * Acts once on press and then on every tick of a repeating timer until release.
 */
#include "keyboard/KeyRepeat.h"

KeyRepeat::KeyRepeat(std::function<void()> action, NSTimeInterval interval)
    : action_(std::move(action)), interval_(interval) {}

void KeyRepeat::press() {
    // The tick checks action_ each time, so an empty action makes both the ticks and the first act
    // do nothing.
    timer_ = OwnedTimer::scheduled(interval_, true, [this] {
        if (action_) {
            action_();
        }
    });
    if (action_) {
        action_();
    }
}

void KeyRepeat::release() {
    timer_.invalidate();
}

bool KeyRepeat::isRepeating() const {
    return timer_.isValid();
}
