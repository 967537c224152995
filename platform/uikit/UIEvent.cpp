/*
 * Filters the event's touches by their view, or by whether a given gesture recognizer is attached
 * to them. Both compare by pointer identity and return new sets, and an event with no touches
 * yields empty sets.
 */
#include "uikit/UIEvent.h"

#include <algorithm>

#include "uikit/UITouch.h"

UITouchSet UIEvent::touchesForView(const UIView* view) const {
    UITouchSet found;
    for (const auto& touch : touches_) {
        if (touch->view() == view) {
            found.insert(touch);
        }
    }
    return found;
}

UITouchSet UIEvent::touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const {
    UITouchSet found;
    for (const auto& touch : touches_) {
        const auto recognizers = touch->gestureRecognizers();
        if (std::ranges::any_of(recognizers,
                                [recognizer](const auto& r) { return r.get() == recognizer; })) {
            found.insert(touch);
        }
    }
    return found;
}
