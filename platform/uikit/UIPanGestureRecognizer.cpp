/*
 * Turns one finger's movement into a pan. The first touch fixes an origin in window coordinates.
 * Moves report began once the finger is more than kMinimumDistance from that origin, and changed
 * after that. The last lift ends the pan, or fails it if it never began. translationInView
 * measures from origin_, and setTranslationInView moves origin_ so the translation reads a chosen
 * value. tracking_ and began_ stay set until reset clears them, so each gesture takes its origin
 * only once.
 */
#include "uikit/UIPanGestureRecognizer.h"

#include <cmath>

#include "uikit/UIView.h"

// The current location is in window coordinates, as origin_ is. With no view the plain difference
// is returned: an origin of (100, 50) and a finger at (130, 46) give (30, -4).
CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const {
    const CGPoint current = locationInView(nullptr);
    if (!view) {
        return {current.x - origin_.x, current.y - origin_.y};
    }
    // Both ends are converted, so that the view's scale and rotation apply to the vector.
    const CGPoint from = view->convertPointFromView(origin_, nullptr);
    const CGPoint to = view->convertPointFromView(current, nullptr);
    return {to.x - from.x, to.y - from.y};
}

// Solves current - origin = translation for origin_, so translationInView returns the given value
// at once and later moves add to it. With the finger at (130, 46), a translation of (0, 0) puts
// origin_ at (130, 46).
void UIPanGestureRecognizer::setTranslationInView(CGPoint translation, const UIView* view) {
    const CGPoint current = locationInView(nullptr);
    if (!view) {
        origin_ = {current.x - translation.x, current.y - translation.y};
        return;
    }
    // With a view, the subtraction is done in the view's coordinates and converted back to the
    // window, so the view's scale and rotation are respected.
    const CGPoint to = view->convertPointFromView(current, nullptr);
    origin_ = view->convertPointToView({to.x - translation.x, to.y - translation.y}, nullptr);
}

void UIPanGestureRecognizer::touchesBeganWithEvent(const UITouchSet& /*touches*/,
                                                   UIEvent* /*event*/) {
    // A second finger coming down keeps the first origin, so the translation does not jump
    // mid-gesture.
    if (!tracking_) {
        tracking_ = true;
        origin_ = locationInView(nullptr);
    }
}

void UIPanGestureRecognizer::touchesMovedWithEvent(const UITouchSet& /*touches*/,
                                                   UIEvent* /*event*/) {
    // After began, every move reports changed without checking the distance again.
    if (began_) {
        setState(UIGestureRecognizerStateChanged);
        return;
    }
    const CGPoint moved = translationInView(nullptr);
    // The distance is a straight line and must exceed the limit: a finger at (6, 8) from the
    // origin is exactly 10 and does not begin yet.
    if (std::hypot(moved.x, moved.y) > kMinimumDistance) {
        began_ = true;
        setState(UIGestureRecognizerStateBegan);
    }
}

void UIPanGestureRecognizer::touchesEndedWithEvent(const UITouchSet& /*touches*/,
                                                   UIEvent* /*event*/) {
    // While numberOfTouches reports fingers still down, a lift leaves the state unchanged.
    if (numberOfTouches() > 0) {
        return;
    }
    setState(began_ ? UIGestureRecognizerStateEnded : UIGestureRecognizerStateFailed);
}

void UIPanGestureRecognizer::touchesCancelledWithEvent(const UITouchSet& /*touches*/,
                                                       UIEvent* /*event*/) {
    setState(began_ ? UIGestureRecognizerStateCancelled : UIGestureRecognizerStateFailed);
}

// Clears both flags so the next touch takes a fresh origin; origin_ itself is overwritten then.
void UIPanGestureRecognizer::reset() {
    tracking_ = false;
    began_ = false;
}
