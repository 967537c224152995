/*
 * Recognises a one-finger tap. The first touch records its window location. A move beyond
 * kAllowableMovement, a second finger or a cancel sets failed. Every lift sets recognised.
 */
#include "uikit/UITapGestureRecognizer.h"

#include <cmath>

void UITapGestureRecognizer::touchesBeganWithEvent(const UITouchSet& /*touches*/,
                                                   UIEvent* /*event*/) {
    // A count above one means another finger is down as well.
    if (numberOfTouches() > 1) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    start_ = locationInView(nullptr);
}

void UITapGestureRecognizer::touchesMovedWithEvent(const UITouchSet& /*touches*/,
                                                   UIEvent* /*event*/) {
    const CGPoint point = locationInView(nullptr);
    // Measured from the first point in window coordinates: a move from (0, 0) to (7, 8) is about
    // 10.6 and fails.
    if (std::hypot(point.x - start_.x, point.y - start_.y) > kAllowableMovement) {
        setState(UIGestureRecognizerStateFailed);
    }
}

void UITapGestureRecognizer::touchesEndedWithEvent(const UITouchSet& /*touches*/,
                                                   UIEvent* /*event*/) {
    setState(UIGestureRecognizerStateRecognized);
}

void UITapGestureRecognizer::touchesCancelledWithEvent(const UITouchSet& /*touches*/,
                                                       UIEvent* /*event*/) {
    setState(UIGestureRecognizerStateFailed);
}
