/*
 * Turns wheel steps into scrolling: it looks for the innermost enabled scroll view under the point
 * that can move along the wheel's axis, then moves its content offset by kPointsPerStep per step,
 * clamped to its range, without animation.
 */
#include "window/WheelScrolling.h"

#include <algorithm>

#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"

UIScrollView* WheelScrolling::scrollViewAt(UIWindow& window, CGPoint point, CGFloat dx,
                                           CGFloat dy) {
    for (UIView* view = window.hitTestWithEvent(point, nullptr); view; view = view->superview()) {
        auto* scrollView = dynamic_cast<UIScrollView*>(view);
        if (!scrollView || !scrollView->isScrollEnabled()) {
            continue;
        }
        // A scroll view that cannot move this way passes the wheel to the one around it.
        const CGPoint low = scrollView->minimumContentOffset();
        const CGPoint high = scrollView->maximumContentOffset();
        // Only an axis the wheel moves along counts, so a view that scrolls only sideways lets a
        // vertical turn pass to its superview.
        if ((dx != 0 && high.x > low.x) || (dy != 0 && high.y > low.y)) {
            return scrollView;
        }
    }
    return nullptr;
}

bool WheelScrolling::scroll(UIWindow& window, CGPoint point, CGFloat stepsRight,
                            CGFloat stepsAway) {
    const CGFloat dx = stepsRight * kPointsPerStep;
    // A step away lowers the offset and brings the top of the content into view, which at an
    // offset of low.y clamps to no movement at all.
    const CGFloat dy = -stepsAway * kPointsPerStep;
    UIScrollView* scrollView = scrollViewAt(window, point, dx, dy);
    // A view under a finger's drag ignores the wheel.
    if (!scrollView || scrollView->isDragging()) {
        return false;
    }
    const CGPoint low = scrollView->minimumContentOffset();
    const CGPoint high = scrollView->maximumContentOffset();
    const CGPoint from = scrollView->contentOffset();
    const CGPoint to{std::clamp(from.x + dx, low.x, high.x),
                     std::clamp(from.y + dy, low.y, high.y)};
    // False when clamping leaves the view where it was, as at the edge it is already at.
    if (to == from) {
        return false;
    }
    // A wheel turn during a deceleration takes over from it.
    scrollView->setContentOffsetAnimated(to, false);
    return true;
}
