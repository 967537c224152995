#include "keyboard/KeyRepeat.h"

#include "foundation/NSTimer.h"

KeyRepeat::KeyRepeat(std::function<void()> action, NSTimeInterval interval)
    : action_(std::make_shared<const std::function<void()>>(std::move(action))),
      interval_(interval) {}

KeyRepeat::~KeyRepeat() {
    // A timer that outlived the key would stay on the run loop until its time came; while
    // the clock stands (a script restarting the keyboard again and again) they pile up.
    release();
}

void KeyRepeat::press() {
    release();
    std::weak_ptr<const std::function<void()>> weakAction = action_;
    timer_ = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        interval_, true, [weakAction](NSTimer& timer) {
            const auto action = weakAction.lock();
            if (!action) {
                timer.invalidate();
            } else if (*action) {
                (*action)();
            }
        });
    if (*action_) {
        (*action_)();
    }
}

void KeyRepeat::release() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

bool KeyRepeat::isRepeating() const {
    return timer_ && timer_->isValid();
}
