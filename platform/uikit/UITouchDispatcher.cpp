/*
 * Turns raw finger events for one window into UITouch objects and delivers them. Recognisers
 * collected along the hit view's superview chain get each phase first, then the hit view itself.
 * Each touch is kept under a TouchID in touches_, and all touches share one UIEvent. touchDown
 * creates a touch, touchMoved updates it, and touchUp or touchCancelled finishes it; ended touches
 * record what the next touchDown needs to extend a multiple tap. Recognisers that saw any touch
 * are remembered in participants_ and go to UIGestureArbiter::finishGesture together once the last
 * finger finishes.
 */
#include "uikit/UITouchDispatcher.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "foundation/NSRunLoop.h"
#include "uikit/UIEvent.h"
#include "uikit/UIGestureArbiter.h"
#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIGestureRecognizerDelegate.h"
#include "uikit/UIMenuController.h"
#include "uikit/UITouch.h"
#include "uikit/UIWindow.h"

namespace {

// Two taps count as one multiple tap when the second comes this soon and this near.
constexpr NSTimeInterval kMultipleTapInterval = 0.35;
// For example, a touchDown 0.2 s after an ended tap and 20 points from it gets a tapCount one
// higher.
constexpr CGFloat kMultipleTapDistance = 30;

// The key under which a window keeps its dispatcher.
const char kDispatcherKey = 0;

// Touch and event timestamps use the main run loop's current time.
NSTimeInterval now() {
    return NSRunLoop::mainRunLoop().currentTime();
}

}  // namespace

// One UIEvent serves every touch of this dispatcher; it holds whichever touches are down.
UITouchDispatcher::UITouchDispatcher(UIWindow& window)
    : window_(window), event_(std::make_shared<UIEvent>()) {}

// The window is being destroyed with its dispatcher: nothing may be told any more.
UITouchDispatcher::~UITouchDispatcher() = default;

// The first call creates the dispatcher and stores it on the window as a shared_ptr, keyed by the
// address of kDispatcherKey. Later calls find and return that same one, so each window has a
// single dispatcher.
UITouchDispatcher& UITouchDispatcher::dispatcherForWindow(UIWindow& window) {
    if (const std::any* stored = window.associatedObject(&kDispatcherKey)) {
        return *std::any_cast<const std::shared_ptr<UITouchDispatcher>&>(*stored);
    }
    auto dispatcher = std::make_shared<UITouchDispatcher>(window);
    UITouchDispatcher& result = *dispatcher;
    window.setAssociatedObject(&kDispatcherKey, std::move(dispatcher));
    return result;
}

UITouchDispatcher::TouchID UITouchDispatcher::touchDown(CGPoint point) {
    auto touch = std::make_shared<UITouch>();
    const NSTimeInterval time = now();
    touch->location_ = point;
    touch->previousLocation_ = point;
    touch->phase_ = UITouchPhaseBegan;
    touch->timestamp_ = time;
    touch->window_ = &window_;
    touch->event_ = event_;
    // A repeat needs a recorded ended tap, at most 0.35 s since it and at most 30 points from it.
    // A third quick nearby touch after a double tap gets tapCount 3.
    const bool repeats = lastTapCount_ > 0 && time - lastTapTime_ <= kMultipleTapInterval &&
                         std::hypot(point.x - lastTapLocation_.x, point.y - lastTapLocation_.y) <=
                             kMultipleTapDistance;
    touch->tapCount_ = repeats ? lastTapCount_ + 1 : 1;

    // IDs increase with each touch, so the ID of a finished touch finds nothing in touches_ and
    // its later events are ignored.
    const TouchID id = nextID_++;
    touches_[id] = touch;
    event_->touches_.insert(touch);
    event_->timestamp_ = time;

    // The touch joins the event before hit testing, so hitTestWithEvent already sees it in the
    // event.
    UIView* hit = window_.hitTestWithEvent(point, event_.get());
    touch->view_ = UIViewReference(hit);
    // The edit menu goes away when the finger goes down anywhere else.
    UIMenuController::sharedMenuController().touchWillBeginInView(hit);
    // Recognisers are collected only at touch down; ones added later do not receive this touch.
    collectRecognizers(*touch);
    deliver(touch, Phase::Began);
    return id;
}

void UITouchDispatcher::touchMoved(TouchID id, CGPoint point) {
    const auto found = touches_.find(id);
    if (found == touches_.end()) {
        return;
    }
    const auto touch = found->second;
    // An unchanged point delivers nothing, so recognisers see only real moves.
    if (point == touch->location_) {
        return;
    }
    touch->previousLocation_ = touch->location_;
    touch->location_ = point;
    touch->phase_ = UITouchPhaseMoved;
    touch->timestamp_ = now();
    event_->timestamp_ = touch->timestamp_;
    deliver(touch, Phase::Moved);
}

void UITouchDispatcher::touchUp(TouchID id) {
    finishTouch(id, Phase::Ended);
}

void UITouchDispatcher::touchCancelled(TouchID id) {
    finishTouch(id, Phase::Cancelled);
}

void UITouchDispatcher::cancelAllTouches() {
    // IDs are copied first because touchCancelled erases from touches_ while the loop would still
    // be walking it.
    std::vector<TouchID> ids;
    for (const auto& [id, touch] : touches_) {
        ids.push_back(id);
    }
    for (TouchID id : ids) {
        touchCancelled(id);
    }
}

std::shared_ptr<UITouch> UITouchDispatcher::touch(TouchID id) const {
    const auto found = touches_.find(id);
    return found == touches_.end() ? nullptr : found->second;
}

// The phase is delivered while the touch is still in touches_ and the event. It is removed
// afterwards, and finishGestureIfDone runs last, so the gesture finishes only after the last
// finger's phase was delivered.
void UITouchDispatcher::finishTouch(TouchID id, Phase phase) {
    const auto found = touches_.find(id);
    if (found == touches_.end()) {
        return;
    }
    const auto touch = found->second;
    touch->previousLocation_ = touch->location_;
    touch->phase_ = phase == Phase::Ended ? UITouchPhaseEnded : UITouchPhaseCancelled;
    touch->timestamp_ = now();
    event_->timestamp_ = touch->timestamp_;
    deliver(touch, phase);
    touches_.erase(id);
    event_->touches_.erase(touch);
    // Only ended touches count toward multiple taps; a cancelled touch leaves the previous record
    // as it was.
    if (phase == Phase::Ended) {
        lastTapTime_ = touch->timestamp_;
        lastTapLocation_ = touch->location_;
        lastTapCount_ = touch->tapCount_;
    }
    finishGestureIfDone();
}

void UITouchDispatcher::collectRecognizers(UITouch& touch) {
    // The hit view's recognisers first, then its superview's, up to the window.
    for (UIView* view = touch.view(); view; view = view->superview()) {
        const auto recognizers = view->gestureRecognizers();
        for (const auto& recognizer : recognizers) {
            // Recognisers that do not receive touches are skipped, and a delegate is asked once
            // per touch and may refuse it.
            if (!recognizer->receivesTouches()) {
                continue;
            }
            UIGestureRecognizerDelegate* delegate = recognizer->delegate();
            if (delegate &&
                !delegate->gestureRecognizerShouldReceiveTouch(recognizer.get(), &touch)) {
                continue;
            }
            touch.recognizers_.push_back(recognizer);
            // participants_ holds weak pointers without duplicates, so a recogniser that takes
            // several fingers reaches the arbiter once.
            const bool known = std::ranges::any_of(
                participants_, [&](const auto& weak) { return weak.lock() == recognizer; });
            if (!known) {
                participants_.push_back(recognizer);
            }
        }
    }
}

void UITouchDispatcher::deliver(const std::shared_ptr<UITouch>& touch, Phase phase) {
    // Each phase goes out with a set holding only this touch, even when other fingers are down.
    const UITouchSet touches{touch};
    UIEvent* event = event_.get();
    // A recogniser's action may take the view out of its window; it still gets this phase.
    const auto keepView = touch->view_.lock();
    const auto recognizers = touch->gestureRecognizers();
    if (phase == Phase::Began) {
        // Every recogniser holds the touch before any of them looks at it, so that one
        // that recognises at once finds all the others it competes with.
        for (const auto& recognizer : recognizers) {
            recognizer->touches_.push_back(touch);
        }
    }
    for (const auto& recognizer : recognizers) {
        // Checked at every phase, so a recogniser that stops receiving touches mid-gesture gets no
        // further phases.
        if (!recognizer->receivesTouches()) {
            continue;
        }
        switch (phase) {
            case Phase::Began:
                recognizer->touchesBeganWithEvent(touches, event);
                break;
            case Phase::Moved:
                recognizer->touchesMovedWithEvent(touches, event);
                break;
            case Phase::Ended:
                recognizer->touchesEndedWithEvent(touches, event);
                break;
            case Phase::Cancelled:
                recognizer->touchesCancelledWithEvent(touches, event);
                break;
        }
    }
    // The view is told after the recognisers, and only while deliversToView_ holds;
    // takeTouchFromView clears it when a recogniser takes the touch.
    if (!touch->deliversToView_) {
        return;
    }
    UIView* view = touch->view();
    // Once the hit view is gone, this touch is delivered to no view again.
    if (!view) {
        touch->deliversToView_ = false;
        return;
    }
    switch (phase) {
        case Phase::Began:
            touch->viewSawBegan_ = true;
            view->touchesBeganWithEvent(touches, event);
            break;
        case Phase::Moved:
            view->touchesMovedWithEvent(touches, event);
            break;
        case Phase::Ended:
            // The flag is cleared before the call, so a takeTouchFromView during or after it
            // cannot also send cancelled to the view.
            touch->deliversToView_ = false;
            view->touchesEndedWithEvent(touches, event);
            break;
        case Phase::Cancelled:
            touch->deliversToView_ = false;
            view->touchesCancelledWithEvent(touches, event);
            break;
    }
}

// Acts only when no finger is down. Live participants are gathered and gone ones dropped, and the
// list is cleared before the arbiter runs.
void UITouchDispatcher::finishGestureIfDone() {
    if (!touches_.empty()) {
        return;
    }
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers;
    for (const auto& weak : participants_) {
        if (auto recognizer = weak.lock()) {
            recognizers.push_back(std::move(recognizer));
        }
    }
    participants_.clear();
    UIGestureArbiter::finishGesture(recognizers);
}

void UITouchDispatcher::takeTouchFromView(const std::shared_ptr<UITouch>& touch) {
    // Repeat calls return at once. A view that never saw began is not told cancelled, and a view
    // that is gone is skipped.
    if (!touch->deliversToView_) {
        return;
    }
    touch->deliversToView_ = false;
    if (!touch->viewSawBegan_) {
        return;
    }
    UIView* view = touch->view();
    // The strong reference keeps the view alive through touchesCancelledWithEvent.
    const auto keepAlive = touch->view_.lock();
    if (!view) {
        return;
    }
    // The touch holds the event weakly; if the event is gone, the view receives a null event.
    const auto event = touch->event_.lock();
    view->touchesCancelledWithEvent(UITouchSet{touch}, event.get());
}
