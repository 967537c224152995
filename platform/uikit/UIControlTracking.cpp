/*
 * Forwards UIControl's four touch methods and its two tracking queries to UIControlTouchTracker's
 * static functions, passing the control itself. A subclass that overrides a touch method without
 * calling up skips the highlighting and the touch events.
 */
#include "uikit/UIControl.h"
#include "uikit/UIControlTouchTracker.h"

// UIControl's touch handling lives in UIControlTouchTracker, which keeps what
// it follows with the control.

void UIControl::touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) {
    UIControlTouchTracker::touchesBegan(*this, touches, event);
}

void UIControl::touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) {
    UIControlTouchTracker::touchesMoved(*this, touches, event);
}

void UIControl::touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) {
    UIControlTouchTracker::touchesEnded(*this, touches, event);
}

void UIControl::touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) {
    UIControlTouchTracker::touchesCancelled(*this, touches, event);
}

bool UIControl::isTracking() const {
    return UIControlTouchTracker::isTracking(*this);
}

bool UIControl::isTouchInside() const {
    return UIControlTouchTracker::isTouchInside(*this);
}
