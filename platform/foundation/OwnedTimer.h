#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/NSRunLoop.h"

class NSTimer;

// A scheduled NSTimer that belongs to whoever holds this handle, as ScheduledWork is run-loop
// work that belongs to its holder: destroying the handle, or giving it another timer,
// invalidates the timer it held. A member handle therefore dies with its owner, no owner
// invalidates its timers by hand, and the tick's closure may capture the owner without a
// tick ever reaching it once it is gone.
//
// The two are one idea at two levels. ScheduledWork owns a single piece of run-loop work;
// NSTimer is built on it (each firing is a ScheduledWork the timer holds, and a timer keeps
// the platform's rhythm, repeating or not); this handle owns such a timer. Plain deferred
// work is a ScheduledWork; the keyboard's timers, whose scheduling calls are part of its
// behaviour (the delete key's repeat, the cursor's blink, the scroll restore and checks),
// are NSTimers held here.
class OwnedTimer {
public:
    OwnedTimer() = default;
    ~OwnedTimer();
    OwnedTimer(OwnedTimer&& other) noexcept;
    // Invalidates the timer held before, unless it is the one given.
    OwnedTimer& operator=(OwnedTimer&& other) noexcept;
    OwnedTimer(const OwnedTimer&) = delete;
    OwnedTimer& operator=(const OwnedTimer&) = delete;

    // A timer on the main run loop that ticks every interval, or once after it.
    static OwnedTimer scheduled(NSTimeInterval interval, bool repeats, std::function<void()> tick);
    // A repeating timer on the main run loop that ticks in the rhythm of one that started at
    // startNanoseconds (the run loop's nowNanoseconds() then), as if it had run all along.
    static OwnedTimer scheduledKeepingRhythm(NSTimeInterval interval, std::int64_t startNanoseconds,
                                             std::function<void()> tick);

    // Invalidates the timer and lets go of it.
    void invalidate();
    // Whether a timer is held that will still tick: false for none, and for a one-shot
    // timer once it has ticked.
    bool isValid() const;

private:
    explicit OwnedTimer(std::shared_ptr<NSTimer> timer) : timer_(std::move(timer)) {}

    std::shared_ptr<NSTimer> timer_;
};
