#pragma once

#include "foundation/CGGeometry.h"
#include "foundation/NSRunLoop.h"

// Where the pictures of the keys' feedback go, apart from any view: a tapped key's
// picture grows about its centre and settles back, and a key held to become a favourite
// shrinks onto the favourites key.
class KeyFeedback {
public:
    static constexpr NSTimeInterval kGrowDuration = 0.03;
    static constexpr NSTimeInterval kSettleDuration = 0.15;
    static constexpr NSTimeInterval kStarDuration = 0.3;

    // The tapped key's rectangle grown to 1.6 times its size about its centre.
    static CGRect grownKeyRect(CGRect rest);
    // Half the key's size, in whole points, centred on the favourites key as it reports
    // its frame, the origin truncated toward zero.
    static CGRect starTargetRect(CGRect rest, CGRect favoritesKeyFrame);
};
