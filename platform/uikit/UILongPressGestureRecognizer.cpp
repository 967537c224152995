#include "uikit/UILongPressGestureRecognizer.h"

#include <cmath>

UILongPressGestureRecognizer::~UILongPressGestureRecognizer() {
    stopTimer();
}

void UILongPressGestureRecognizer::touchesBeganWithEvent(const UITouchSet& /*touches*/,
                                                         UIEvent* /*event*/) {
    if (began_) {
        return;
    }
    const std::size_t count = numberOfTouches();
    if (count > numberOfTouchesRequired_) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    start_ = locationInView(nullptr);
    if (count < numberOfTouchesRequired_ || timer_.isScheduled()) {
        return;
    }
    // The press is timed from the moment enough fingers are down; recognisers that see
    // the touch first (the deeper views') start their timers first and so fire first.
    // The recognizer is held while the press time elapses: its actions may remove it.
    timer_ = NSRunLoop::mainRunLoop().scheduleOwnedAfter(
        minimumPressDuration_, [weakSelf = weakSelfAs<UILongPressGestureRecognizer>()] {
            if (const auto self = weakSelf.lock()) {
                self->pressTimeElapsed();
            }
        });
}

void UILongPressGestureRecognizer::pressTimeElapsed() {
    if (state() != UIGestureRecognizerStatePossible || began_) {
        return;
    }
    began_ = true;
    setState(UIGestureRecognizerStateBegan);
}

void UILongPressGestureRecognizer::touchesMovedWithEvent(const UITouchSet& /*touches*/,
                                                         UIEvent* /*event*/) {
    if (began_) {
        setState(UIGestureRecognizerStateChanged);
        return;
    }
    const CGPoint point = locationInView(nullptr);
    if (std::hypot(point.x - start_.x, point.y - start_.y) > allowableMovement_) {
        stopTimer();
        setState(UIGestureRecognizerStateFailed);
    }
}

void UILongPressGestureRecognizer::touchesEndedWithEvent(const UITouchSet& /*touches*/,
                                                         UIEvent* /*event*/) {
    if (!began_) {
        failUnlessBegun();
        return;
    }
    if (numberOfTouches() == 0) {
        setState(UIGestureRecognizerStateEnded);
    }
}

void UILongPressGestureRecognizer::touchesCancelledWithEvent(const UITouchSet& /*touches*/,
                                                             UIEvent* /*event*/) {
    if (!began_) {
        failUnlessBegun();
        return;
    }
    setState(UIGestureRecognizerStateCancelled);
}

void UILongPressGestureRecognizer::failUnlessBegun() {
    stopTimer();
    setState(UIGestureRecognizerStateFailed);
}

void UILongPressGestureRecognizer::reset() {
    stopTimer();
    began_ = false;
}

void UILongPressGestureRecognizer::stopTimer() {
    timer_.cancel();
}
