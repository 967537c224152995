#pragma once

#include <optional>

#include "foundation/CGGeometry.h"

// Gathers a Wayland pointer's scrolling of one frame (its axis, discrete and source events)
// into the steps that WheelScrolling takes: positive to the right and away from the user.
// A wheel's clicks count as whole steps; continuous scrolling (a touchpad) moves the content
// by its length in points.
class PointerAxisSteps {
public:
    enum class Axis { Vertical, Horizontal };
    enum class Source { Unknown, Wheel, Finger, Continuous, WheelTilt };
    struct Steps {
        CGFloat right = 0;
        CGFloat away = 0;
    };

    // Lengths along an axis, positive down or to the right, in surface points.
    void axis(Axis axis, double value);
    // Whole clicks of a wheel along an axis, positive down or to the right.
    void discrete(Axis axis, int clicks);
    void source(Source source) { source_ = source; }
    // The frame's steps, none when it scrolled nothing; the next frame starts afresh.
    std::optional<Steps> frame();

private:
    struct Gathered {
        double value = 0;
        int clicks = 0;
        bool moved = false;
        bool clicked = false;
    };
    static CGFloat steps(const Gathered& gathered, Source source);

    Gathered vertical_;
    Gathered horizontal_;
    Source source_ = Source::Unknown;
};
