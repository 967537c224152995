#pragma once

#include "foundation/CGGeometry.h"

class UIScrollView;
class UIWindow;

// Scrolls with the mouse wheel or the touchpad: the scroll view under the pointer (or the
// nearest one around the view there) moves by the wheel's steps, as far as its content
// goes, without touches, so that the keys under the pointer are not tapped.
class WheelScrolling {
public:
    // Points that one step of a wheel moves; a touchpad gives fractions of a step.
    static constexpr CGFloat kPointsPerStep = 40;

    // Steps are positive to the right and away from the user, as wheels count them; the
    // content follows the wheel (away from the user shows what is above). False when
    // nothing under the point could scroll that way.
    static bool scroll(UIWindow& window, CGPoint point, CGFloat stepsRight, CGFloat stepsAway);

private:
    static UIScrollView* scrollViewAt(UIWindow& window, CGPoint point, CGFloat dx, CGFloat dy);
};
