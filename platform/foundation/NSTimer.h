#pragma once

#include <any>
#include <functional>
#include <memory>

#include "foundation/NSObject.h"
#include "foundation/NSRunLoop.h"

// A timer on the main run loop. A repeating timer fires at start + k * interval, with no
// drift; when the loop is late it fires once and keeps its rhythm. The run loop keeps a
// scheduled timer alive; its target is held weakly, so a timer whose target is gone
// invalidates itself instead of calling it. An owner holds its timer in an OwnedTimer, which
// invalidates it when the owner goes.
class NSTimer : public NSObject {
public:
    using Block = std::function<void(NSTimer&)>;

    static std::shared_ptr<NSTimer> timerWithTimeIntervalRepeatsBlock(NSTimeInterval interval,
                                                                      bool repeats, Block block);
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeIntervalRepeatsBlock(
        NSTimeInterval interval, bool repeats, Block block);

    // The target-action form; the target is held weakly.
    template <class Target>
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        NSTimeInterval interval, const std::shared_ptr<Target>& target, void (Target::*selector)(),
        std::any userInfo, bool repeats) {
        auto timer = timerWithTimeIntervalRepeatsBlock(
            interval, repeats,
            [weakTarget = std::weak_ptr<Target>(target), selector](NSTimer& firing) {
                if (auto strongTarget = weakTarget.lock()) {
                    (strongTarget.get()->*selector)();
                } else {
                    firing.invalidate();
                }
            });
        timer->userInfo_ = std::move(userInfo);
        timer->scheduleOn(NSRunLoop::currentRunLoop());
        return timer;
    }

    NSTimer(NSTimeInterval interval, bool repeats, Block block);
    ~NSTimer() override;

    void invalidate();
    bool isValid() const { return valid_; }
    NSTimeInterval timeInterval() const { return interval_; }
    // When the timer fires next, in run-loop seconds (meaningful while it is valid).
    NSTimeInterval fireDate() const;
    const std::any& userInfo() const { return userInfo_; }
    // Runs the timer's action now without changing its schedule; a one-shot timer is
    // invalidated by it, as when it fires by itself.
    void fire();

    // Adds the timer to a run loop (done by the scheduled constructors).
    void scheduleOn(NSRunLoop& runLoop);
    // Adds a repeating timer to a run loop in the rhythm of one that started at an earlier
    // moment (the run loop's nowNanoseconds() then): it fires next at the first
    // start + k * interval to come, as if it had run all along.
    void scheduleOnKeepingRhythm(NSRunLoop& runLoop, std::int64_t startNanoseconds);

private:
    void scheduleNext();
    void tick();

    NSTimeInterval interval_;
    std::int64_t intervalNanoseconds_;
    bool repeats_;
    Block block_;
    std::any userInfo_;
    bool valid_ = true;
    std::int64_t startNanoseconds_ = 0;
    std::int64_t firings_ = 0;
    std::int64_t nextFire_ = 0;
    // The next firing. Its work keeps the timer alive, so the handle goes only once the
    // work has run or gone with its run loop, or at invalidate().
    ScheduledWork work_;
};
