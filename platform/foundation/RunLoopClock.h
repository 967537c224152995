#pragma once

#include <cstdint>

// Seconds, as the platform counts time intervals.
using NSTimeInterval = double;

// The time source of a run loop, in whole nanoseconds since the run loop started.
// Whole nanoseconds keep repeating timers and frame times exact: a 0.3 s timer fires at
// exactly 0.3, 0.6 and 0.9 s on the virtual clock, never a rounding error late.
class RunLoopClock {
public:
    virtual ~RunLoopClock() = default;
    virtual std::int64_t nowNanoseconds() const = 0;
    // A virtual clock moves only when its run loop is told to advance; a real clock
    // moves by itself and its run loop is driven by the frame loop of a window.
    virtual bool isVirtual() const = 0;
};

inline std::int64_t NSTimeIntervalToNanoseconds(NSTimeInterval seconds) {
    return static_cast<std::int64_t>(seconds * 1e9 + (seconds < 0 ? -0.5 : 0.5));
}

inline NSTimeInterval NanosecondsToNSTimeInterval(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e9;
}
