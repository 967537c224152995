/*
 * Follows one touch on a control from touch-down until it ends or is cancelled. It keeps a
 * TrackingState as an associated object on the control, under kTrackingKey's address. touchesBegan
 * creates that state and claims the first touch. The other handlers act only when that same touch
 * is in their set: they update the highlight, call the control's tracking hooks and send control
 * events. Ending or cancelling resets the state to its defaults, so the next touch-down can claim
 * it.
 */
#include "uikit/UIControlTouchTracker.h"

#include <any>
#include <memory>

#include "uikit/UIControl.h"
#include "uikit/UITouch.h"

namespace {

// What a control remembers about the touch it follows; kept with the control.
struct TrackingState {
    // Weak, so a touch that no longer exists stops counting as followed even if no end arrived.
    // isTracking and isTouchInside check for expiry for this reason.
    std::weak_ptr<UITouch> touch;
    bool tracking = false;
    bool touchInside = false;
};

// Only its address matters, as the key for the associated object.
const char kTrackingKey = 0;

std::shared_ptr<TrackingState> stateOf(const UIControl& control) {
    if (const std::any* stored = control.associatedObject(&kTrackingKey)) {
        // The value stored under this key must hold a shared_ptr<TrackingState>; any other type
        // would make any_cast throw.
        return std::any_cast<const std::shared_ptr<TrackingState>&>(*stored);
    }
    return nullptr;
}

std::shared_ptr<TrackingState> makeStateOf(UIControl& control) {
    if (auto state = stateOf(control)) {
        return state;
    }
    auto state = std::make_shared<TrackingState>();
    control.setAssociatedObject(&kTrackingKey, state);
    return state;
}

// The followed touch, if it is among the touches.
std::shared_ptr<UITouch> followedTouch(const TrackingState* state, const UITouchSet& touches) {
    if (!state) {
        return nullptr;
    }
    auto touch = state->touch.lock();
    return touch && touches.contains(touch) ? touch : nullptr;
}

bool isInside(const UIControl& control, const UITouch& touch) {
    const CGRect area = CGRectInset(control.bounds(), -UIControlTouchTracker::kTrackingMargin,
                                    -UIControlTouchTracker::kTrackingMargin);
    return CGRectContainsPoint(area, touch.locationInView(&control));
}

}  // namespace

void UIControlTouchTracker::touchesBegan(UIControl& control, const UITouchSet& touches,
                                         UIEvent* event) {
    if (!control.isEnabled() || touches.empty()) {
        return;
    }
    const auto state = makeStateOf(control);
    // A second finger that lands while one is followed is ignored.
    if (state->touch.lock()) {
        return;
    }
    const std::shared_ptr<UITouch>& touch = *touches.begin();
    state->touch = touch;
    state->touchInside = true;
    control.setHighlighted(true);
    // Events are sent even when beginTracking answers false; the answer only decides whether later
    // tracking hooks run.
    state->tracking = control.beginTrackingWithTouchWithEvent(touch.get(), event);
    unsigned events = UIControlEventTouchDown;
    // A repeated tap (tapCount 2) sends TouchDown together with TouchDownRepeat in one call.
    if (touch->tapCount() > 1) {
        events |= UIControlEventTouchDownRepeat;
    }
    control.sendActionsForControlEvents(events);
}

void UIControlTouchTracker::touchesMoved(UIControl& control, const UITouchSet& touches,
                                         UIEvent* event) {
    const auto state = stateOf(control);
    const auto touch = followedTouch(state.get(), touches);
    if (!touch) {
        return;
    }
    const bool wasInside = state->touchInside;
    const bool inside = isInside(control, *touch);
    state->touchInside = inside;
    control.setHighlighted(inside);
    if (state->tracking) {
        state->tracking = control.continueTrackingWithTouchWithEvent(touch.get(), event);
    }
    unsigned events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge adds Enter or Exit to Inside or Outside, so moving out sends
    // DragOutside|DragExit at once.
    if (inside != wasInside) {
        events |= inside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    }
    control.sendActionsForControlEvents(events);
}

void UIControlTouchTracker::touchesEnded(UIControl& control, const UITouchSet& touches,
                                         UIEvent* event) {
    const auto state = stateOf(control);
    const auto touch = followedTouch(state.get(), touches);
    if (!touch) {
        return;
    }
    const bool inside = isInside(control, *touch);
    const bool tracking = state->tracking;
    *state = TrackingState{};
    if (tracking) {
        control.endTrackingWithTouchWithEvent(touch.get(), event);
    }
    control.setHighlighted(false);
    control.sendActionsForControlEvents(inside ? UIControlEventTouchUpInside
                                               : UIControlEventTouchUpOutside);
}

void UIControlTouchTracker::touchesCancelled(UIControl& control, const UITouchSet& touches,
                                             UIEvent* event) {
    const auto state = stateOf(control);
    const auto touch = followedTouch(state.get(), touches);
    if (!touch) {
        return;
    }
    const bool tracking = state->tracking;
    *state = TrackingState{};
    if (tracking) {
        control.cancelTrackingWithEvent(event);
    }
    control.setHighlighted(false);
    control.sendActionsForControlEvents(UIControlEventTouchCancel);
}

bool UIControlTouchTracker::isTracking(const UIControl& control) {
    const auto state = stateOf(control);
    return state && state->tracking && !state->touch.expired();
}

bool UIControlTouchTracker::isTouchInside(const UIControl& control) {
    const auto state = stateOf(control);
    return state && state->touchInside && !state->touch.expired();
}
