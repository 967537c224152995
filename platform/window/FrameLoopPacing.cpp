/*
 * Works out the frame loop's wait plan from the run loop's state and turns nanosecond gaps into
 * whole milliseconds, rounding up for a deadline and down before a frame.
 */
#include "window/FrameLoopPacing.h"

#include <algorithm>
#include <limits>

FrameLoopPacing::Plan FrameLoopPacing::plan(const State& state) {
    // A negative refresh interval counts as 0, so the next refresh is then the last frame's start.
    const std::int64_t nextRefresh =
        state.lastFrameStart + std::max<std::int64_t>(0, state.frameNanoseconds);
    if (state.wantsFrames) {
        return {false, nextRefresh, nextRefresh};
    }
    if (!state.nextWork) {
        return {true, std::nullopt, nextRefresh};
    }
    // Work that is due before the next refresh still waits for it: frames keep their pace.
    return {true, std::max(*state.nextWork, nextRefresh), nextRefresh};
}

int FrameLoopPacing::millisecondsUntil(std::int64_t now, std::int64_t moment) {
    if (moment <= now) {
        return 0;
    }
    // Adding 999,999 before dividing rounds up: a gap of 1,000,001 ns gives 2 ms. Very long gaps
    // are clamped to the largest int.
    const std::int64_t milliseconds = (moment - now + 999'999) / 1'000'000;
    return static_cast<int>(std::min<std::int64_t>(milliseconds, std::numeric_limits<int>::max()));
}

int FrameLoopPacing::millisecondsBefore(std::int64_t now, std::int64_t moment) {
    if (moment <= now) {
        return 0;
    }
    // Truncates: a refresh gap of 16,666,667 ns gives 16 ms.
    return static_cast<int>(
        std::min<std::int64_t>((moment - now) / 1'000'000, std::numeric_limits<int>::max()));
}
