#include "foundation/NSTimer.h"

#include <algorithm>

namespace {
// The platform raises intervals of zero or less to a tenth of a millisecond.
constexpr std::int64_t kMinimumIntervalNanoseconds = 100'000;
}  // namespace

NSTimer::NSTimer(NSTimeInterval interval, bool repeats, Block block)
    : interval_(interval),
      intervalNanoseconds_(
          std::max(kMinimumIntervalNanoseconds, NSTimeIntervalToNanoseconds(interval))),
      repeats_(repeats),
      block_(std::move(block)) {}

// A scheduled timer is kept alive by its run loop's work, so a timer being destroyed has
// nothing left to cancel: either it was never scheduled, or its run loop is going away.
NSTimer::~NSTimer() = default;

std::shared_ptr<NSTimer> NSTimer::timerWithTimeIntervalRepeatsBlock(NSTimeInterval interval,
                                                                    bool repeats, Block block) {
    return std::make_shared<NSTimer>(interval, repeats, std::move(block));
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(
    NSTimeInterval interval, bool repeats, Block block) {
    auto timer = timerWithTimeIntervalRepeatsBlock(interval, repeats, std::move(block));
    timer->scheduleOn(NSRunLoop::currentRunLoop());
    return timer;
}

void NSTimer::scheduleOn(NSRunLoop& runLoop) {
    if (!valid_ || work_.isScheduled()) {
        return;
    }
    startNanoseconds_ = runLoop.nowNanoseconds();
    firings_ = 0;
    scheduleNext();
}

void NSTimer::scheduleOnKeepingRhythm(NSRunLoop& runLoop, std::int64_t startNanoseconds) {
    if (!valid_ || work_.isScheduled()) {
        return;
    }
    const std::int64_t now = runLoop.nowNanoseconds();
    startNanoseconds_ = std::min(now, startNanoseconds);
    firings_ = (now - startNanoseconds_) / intervalNanoseconds_;
    scheduleNext();
}

void NSTimer::scheduleNext() {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    std::int64_t next = firings_ + 1;
    // A late loop does not make up for missed firings: the timer fires once and goes on
    // at the next moment of its own rhythm.
    const std::int64_t now = runLoop.nowNanoseconds();
    if (firings_ > 0) {
        next = std::max(next, (now - startNanoseconds_) / intervalNanoseconds_ + 1);
    }
    std::int64_t sinceStart = 0;
    if (__builtin_mul_overflow(next, intervalNanoseconds_, &sinceStart)) {
        sinceStart = kNSNanosecondsMax;
    }
    nextFire_ = NSAddNanoseconds(startNanoseconds_, sinceStart);
    // The run loop keeps a scheduled timer alive, as on the platform.
    auto strongTimer = std::static_pointer_cast<NSTimer>(shared_from_this());
    work_ = runLoop.scheduleOwnedAt(nextFire_, [strongTimer, next] {
        strongTimer->firings_ = next;
        strongTimer->tick();
    });
}

void NSTimer::tick() {
    if (!valid_) {
        return;
    }
    // Keep the block alive while it runs: it may invalidate the timer.
    Block block = block_;
    if (!repeats_) {
        valid_ = false;
    }
    if (block) {
        block(*this);
    }
    if (!repeats_) {
        block_ = nullptr;
        return;
    }
    if (valid_ && !work_.isScheduled()) {
        scheduleNext();
    }
}

void NSTimer::fire() {
    if (!valid_) {
        return;
    }
    Block block = block_;
    if (block) {
        block(*this);
    }
    if (!repeats_) {
        invalidate();
    }
}

void NSTimer::invalidate() {
    if (!valid_) {
        return;
    }
    valid_ = false;
    block_ = nullptr;
    // The work may hold the last reference to this timer; keep it while it goes.
    const auto keep = weak_from_this().lock();
    work_.cancel();
}

NSTimeInterval NSTimer::fireDate() const {
    return NanosecondsToNSTimeInterval(nextFire_);
}
