#pragma once

#include "uikit/UIViewPresentation.h"

// Timing and interpolation of block animations.
class UIViewAnimationCurve {
public:
    enum Kind { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

    // The eased progress for a linear progress from 0 to 1, on the platform's cubic
    // Bézier timing curves.
    static double apply(Kind kind, double progress);

    // The value a fraction of the way from one value to another. Transforms move through
    // their scale, rotation, shear and translation, so a rotation turns instead of
    // shrinking through its middle.
    static UIViewAnimatableValue interpolate(const UIViewAnimatableValue& from,
                                             const UIViewAnimatableValue& to, double fraction);
};
