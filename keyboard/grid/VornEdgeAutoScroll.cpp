/*
 * Pure geometry for auto-scrolling at an edge during a drag. A dragged item's centre is tested
 * against bands along the visible area's edges to pick a direction. A speed becomes a whole-point
 * step per frame, and that step is clipped against the content's limits. The functions share no
 * state, so they can be called in any order.
 */
#include "keyboard/grid/VornEdgeAutoScroll.h"

#include <algorithm>
#include <cmath>

std::optional<VornScrollingDirection> VornEdgeAutoScroll::directionForCenter(
    CGPoint center, CGRect bounds, UIEdgeInsets triggerInsets,
    UICollectionViewScrollDirection scrollDirection) {
    switch (scrollDirection) {
        case UICollectionViewScrollDirectionVertical:
            if (center.y < CGRectGetMinY(bounds) + triggerInsets.top) {
                return VornScrollingDirection::Up;
            }
            if (center.y > CGRectGetMaxY(bounds) - triggerInsets.bottom) {
                return VornScrollingDirection::Down;
            }
            return VornScrollingDirection::None;
        case UICollectionViewScrollDirectionHorizontal:
            if (center.x < CGRectGetMinX(bounds) + triggerInsets.left) {
                return VornScrollingDirection::Left;
            }
            if (center.x > CGRectGetMaxX(bounds) - triggerInsets.right) {
                return VornScrollingDirection::Right;
            }
            return VornScrollingDirection::None;
    }
    // Reached only for a value outside the two known scroll directions.
    return std::nullopt;
}

// For example, 2.5 points rounds to 2 and 3.5 rounds to 4.
CGFloat VornEdgeAutoScroll::distanceForFrame(CGFloat pointsPerSecond,
                                             NSTimeInterval frameDuration) {
    // rint rounds in the current mode, which is to nearest with halves to even.
    return std::rint(pointsPerSecond * frameDuration);
}

CGPoint VornEdgeAutoScroll::translation(VornScrollingDirection direction, CGFloat distance,
                                        CGSize boundsSize, CGSize contentSize,
                                        CGPoint contentOffset, UIEdgeInsets contentInset) {
    const CGFloat ox = contentOffset.x, oy = contentOffset.y;
    switch (direction) {
        case VornScrollingDirection::Up:
            // Example: with offset 3, distance 5 and top inset 0, 3 - 5 is not above 0, so the
            // step is -3 and the offset lands on 0.
            return {0, oy - distance > -contentInset.top ? -distance : -oy - contentInset.top};
        case VornScrollingDirection::Down: {
            const CGFloat maxY = std::max(contentSize.height, boundsSize.height) -
                                 boundsSize.height + contentInset.bottom;
            // Example: content 1000 high, visible height 400 and bottom inset 0 give maxY 600;
            // from offset 598 a step of 5 is cut to 2.
            return {0, oy + distance < maxY ? distance : maxY - oy};
        }
        case VornScrollingDirection::Left:
            return {ox - distance > -contentInset.left ? -distance : -ox - contentInset.left, 0};
        case VornScrollingDirection::Right: {
            const CGFloat maxX = std::max(contentSize.width, boundsSize.width) - boundsSize.width +
                                 contentInset.right;
            return {ox + distance < maxX ? distance : maxX - ox, 0};
        }
        case VornScrollingDirection::None:
            break;
    }
    return {0, 0};
}
