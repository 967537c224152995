#include "window/PointerTouches.h"

#include "uikit/UIWindow.h"

UITouchDispatcher& PointerTouches::dispatcher() {
    return UITouchDispatcher::dispatcherForWindow(window_);
}

void PointerTouches::begin(std::optional<Active>& slot, CGPoint point) {
    // A press whose release never came (it happened outside the window) ends first.
    if (slot) {
        dispatcher().touchCancelled(slot->id);
    }
    slot = Active{dispatcher().touchDown(point), point};
}

void PointerTouches::move(Active& active, CGPoint point) {
    if (point.x == active.point.x && point.y == active.point.y) {
        return;
    }
    active.point = point;
    dispatcher().touchMoved(active.id, point);
}

void PointerTouches::end(Active& active, CGPoint point) {
    // A touch lifts where it last was; the release may report a place the motion did not.
    move(active, point);
    dispatcher().touchUp(active.id);
}

void PointerTouches::mouseDown(CGPoint point) {
    begin(mouse_, point);
}

void PointerTouches::mouseMoved(CGPoint point) {
    if (mouse_) {
        move(*mouse_, point);
    }
}

void PointerTouches::mouseUp(CGPoint point) {
    if (!mouse_) {
        return;
    }
    Active active = *mouse_;
    mouse_.reset();
    end(active, point);
}

void PointerTouches::fingerDown(FingerKey finger, CGPoint point) {
    std::optional<Active> slot;
    if (const auto found = fingers_.find(finger); found != fingers_.end()) {
        slot = found->second;
    }
    begin(slot, point);
    fingers_[finger] = *slot;
}

void PointerTouches::fingerMoved(FingerKey finger, CGPoint point) {
    if (const auto found = fingers_.find(finger); found != fingers_.end()) {
        move(found->second, point);
    }
}

void PointerTouches::fingerUp(FingerKey finger, CGPoint point) {
    const auto found = fingers_.find(finger);
    if (found == fingers_.end()) {
        return;
    }
    Active active = found->second;
    fingers_.erase(found);
    end(active, point);
}

void PointerTouches::cancelAll() {
    // Forget first: a view that reacts to the cancellation may start a new touch.
    auto mouse = std::exchange(mouse_, std::nullopt);
    auto fingers = std::exchange(fingers_, {});
    if (mouse) {
        dispatcher().touchCancelled(mouse->id);
    }
    for (const auto& [key, active] : fingers) {
        dispatcher().touchCancelled(active.id);
    }
}
