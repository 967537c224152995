/*
 * Implements the handle by wrapping the tick in a block for an NSTimer on the main run loop and
 * invalidating that timer when the handle dies, is reassigned or is invalidated. Moving hands over
 * the shared pointer and leaves the source empty, so the source's destructor invalidates nothing.
 */
#include "foundation/OwnedTimer.h"

#include <utility>

#include "foundation/NSTimer.h"

OwnedTimer::~OwnedTimer() {
    invalidate();
}

OwnedTimer::OwnedTimer(OwnedTimer&& other) noexcept : timer_(std::move(other.timer_)) {}

OwnedTimer& OwnedTimer::operator=(OwnedTimer&& other) noexcept {
    // When both hold the same timer, invalidating it first would stop the very timer being kept.
    if (timer_ != other.timer_) {
        invalidate();
    }
    timer_ = std::move(other.timer_);
    return *this;
}

namespace {

// The timer calls the tick and nothing else: the handle invalidates it before the owner that
// the tick may capture goes.
NSTimer::Block blockFor(std::function<void()> tick) {
    return [tick = std::move(tick)](NSTimer&) {
        // An empty std::function is skipped, where calling it would throw std::bad_function_call.
        if (tick) {
            tick();
        }
    };
}

}  // namespace

OwnedTimer OwnedTimer::scheduled(NSTimeInterval interval, bool repeats,
                                 std::function<void()> tick) {
    return OwnedTimer(NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
        interval, repeats, blockFor(std::move(tick))));
}

OwnedTimer OwnedTimer::scheduledKeepingRhythm(NSTimeInterval interval,
                                              std::int64_t startNanoseconds,
                                              std::function<void()> tick) {
    // Made unscheduled so that it can be scheduled from the start time rather than from now.
    auto timer =
        NSTimer::timerWithTimeIntervalRepeatsBlock(interval, true, blockFor(std::move(tick)));
    timer->scheduleOnKeepingRhythm(NSRunLoop::mainRunLoop(), startNanoseconds);
    return OwnedTimer(std::move(timer));
}

void OwnedTimer::invalidate() {
    // Clearing timer_ first makes a second call, or the destructor after invalidate(), do nothing.
    if (const std::shared_ptr<NSTimer> timer = std::exchange(timer_, nullptr)) {
        timer->invalidate();
    }
}

bool OwnedTimer::isValid() const {
    return timer_ && timer_->isValid();
}
