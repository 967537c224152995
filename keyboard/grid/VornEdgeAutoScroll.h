#pragma once

#include <optional>

#include "drawing/UIEdgeInsets.h"
#include "foundation/CGGeometry.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/grid/VornScrollingDirection.h"
#include "uikit/UICollectionViewFlowLayout.h"

// The arithmetic of scrolling by itself during a drag, apart from any view: which band
// along an edge of the visible area a dragged item's centre is in, how far one frame
// scrolls, and the step that never carries the content past its ends.
class VornEdgeAutoScroll {
public:
    // The direction to scroll in for a centre, all in content coordinates (the bounds are
    // the visible area). Only the scrolling axis is tested, strictly: a centre exactly on
    // a band's inner boundary is outside it. Where the bands overlap, the top band wins
    // over the bottom one and the left over the right. None means "stop scrolling"; no
    // answer (an unknown scrolling direction) means "leave it as it is".
    static std::optional<VornScrollingDirection> directionForCenter(
        CGPoint center, CGRect bounds, UIEdgeInsets triggerInsets,
        UICollectionViewScrollDirection scrollDirection);

    // Points to scroll in one frame: speed times the frame's duration, rounded to a whole
    // number with halves to even (300 points a second at 60 Hz is 5 points a frame).
    static CGFloat distanceForFrame(CGFloat pointsPerSecond, NSTimeInterval frameDuration);

    // How far one frame moves the content offset: the distance along the direction, cut
    // short so that the offset stops at -top, -left, or at the far end (the content's
    // extent, or the visible size if that is larger, less the visible size, plus the far
    // inset); zero when it already stands there.
    static CGPoint translation(VornScrollingDirection direction, CGFloat distance,
                               CGSize boundsSize, CGSize contentSize, CGPoint contentOffset,
                               UIEdgeInsets contentInset);
};
