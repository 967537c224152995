#include "window/PointerAxisSteps.h"

#include "window/WheelScrolling.h"

namespace {

// The length that compositors report for one click of a wheel when they send no clicks
// (libinput's usual 15 degrees).
constexpr double kWheelClickLength = 15;

}  // namespace

void PointerAxisSteps::axis(Axis axis, double value) {
    Gathered& gathered = axis == Axis::Vertical ? vertical_ : horizontal_;
    gathered.value += value;
    gathered.moved = true;
}

void PointerAxisSteps::discrete(Axis axis, int clicks) {
    Gathered& gathered = axis == Axis::Vertical ? vertical_ : horizontal_;
    gathered.clicks += clicks;
    gathered.clicked = true;
}

CGFloat PointerAxisSteps::steps(const Gathered& gathered, Source source) {
    if (gathered.clicked) {
        return gathered.clicks;
    }
    if (source == Source::Wheel || source == Source::WheelTilt) {
        return gathered.value / kWheelClickLength;
    }
    return gathered.value / WheelScrolling::kPointsPerStep;
}

std::optional<PointerAxisSteps::Steps> PointerAxisSteps::frame() {
    std::optional<Steps> result;
    if (vertical_.moved || vertical_.clicked || horizontal_.moved || horizontal_.clicked) {
        // Down is toward the user: the wheel's steps away are the other way.
        result = Steps{steps(horizontal_, source_), -steps(vertical_, source_)};
        if (result->right == 0 && result->away == 0) {
            result.reset();
        }
    }
    vertical_ = {};
    horizontal_ = {};
    source_ = Source::Unknown;
    return result;
}
