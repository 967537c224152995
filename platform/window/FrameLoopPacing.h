#pragma once

#include <cstdint>
#include <optional>

// How the window's frame loop waits between two frames, worked out from the run loop's
// state alone so that it needs no display. Times are the run loop clock's nanoseconds.
//
// While something wants frames (a display link, a running animation, a window waiting to
// be drawn) the loop runs one frame per display refresh and input does not cut the wait
// short: the next frame starts no sooner (the desktop window handles input that comes in
// between at once, so that a click types without waiting for it). While nothing
// wants frames the loop sleeps until input arrives or the next scheduled work is due, so
// an idle window makes no wake-ups at all; and even then no frame starts sooner than one
// refresh after the last, so a burst of input is handled at the display's pace.
class FrameLoopPacing {
public:
    struct State {
        std::int64_t now = 0;
        // When the last frame started, and the time between two refreshes of the display.
        std::int64_t lastFrameStart = 0;
        std::int64_t frameNanoseconds = 0;
        // Whether the next frame is wanted whatever happens (NSRunLoop::wantsFrames(), or
        // the host's own need to draw again).
        bool wantsFrames = false;
        // The earliest scheduled work (NSRunLoop::nextWorkNanoseconds()).
        std::optional<std::int64_t> nextWork;
    };

    struct Plan {
        // Whether input arriving ends the wait before `until`.
        bool wakesForInput = false;
        // When the wait ends without input; nothing when only input ends it.
        std::optional<std::int64_t> until;
        // No frame starts before this moment, even when input ends the wait early.
        std::int64_t notBefore = 0;
    };

    static Plan plan(const State& state);

    // Whole milliseconds from now to the moment, rounded up so that a wait never ends
    // before the moment (waking early would only mean waking twice); 0 when it is past.
    static int millisecondsUntil(std::int64_t now, std::int64_t moment);
    // Whole milliseconds from now to the moment, rounded down: the wait before a frame. A
    // frame that starts a fraction of a millisecond early keeps the display's rate, where
    // rounding up would fall below it. 0 when the moment is past.
    static int millisecondsBefore(std::int64_t now, std::int64_t moment);
};
