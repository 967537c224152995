#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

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

// The clock's whole range, about 292 years either way. Conversions and sums saturate at its
// ends rather than wrap: a wait too long for the clock must not come out as no wait at all.
inline constexpr std::int64_t kNSNanosecondsMax = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kNSNanosecondsMin = -kNSNanosecondsMax;

// Seconds in nanoseconds, rounded; beyond the clock's range (or not a number) they are its
// nearest end (or zero).
inline std::int64_t NSTimeIntervalToNanoseconds(NSTimeInterval seconds) {
    const double nanoseconds = seconds * 1e9 + (seconds < 0 ? -0.5 : 0.5);
    // 2^63 is the first double past the range; anything at or above it saturates.
    constexpr double kPastRange = 9223372036854775808.0;
    if (!(nanoseconds == nanoseconds)) {
        return 0;
    }
    if (nanoseconds >= kPastRange) {
        return kNSNanosecondsMax;
    }
    if (nanoseconds <= -kPastRange) {
        return kNSNanosecondsMin;
    }
    return static_cast<std::int64_t>(nanoseconds);
}

// A moment plus a span, saturating at the clock's ends.
inline std::int64_t NSAddNanoseconds(std::int64_t moment, std::int64_t span) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(moment, span, &sum)) {
        return span > 0 ? kNSNanosecondsMax : kNSNanosecondsMin;
    }
    return std::clamp(sum, kNSNanosecondsMin, kNSNanosecondsMax);
}

inline NSTimeInterval NanosecondsToNSTimeInterval(std::int64_t nanoseconds) {
    return static_cast<double>(nanoseconds) / 1e9;
}
