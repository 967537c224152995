/*
 * Keeps a recogniser's actions, settings and the touches of the current gesture, and hands every
 * state request and every stop to UIGestureArbiter. Actions run over a copy of the list, and the
 * position is averaged from the touches still down, with the last known point kept across reset.
 */
#include "uikit/UIGestureRecognizer.h"

#include <algorithm>

#include "uikit/UIGestureArbiter.h"
#include "uikit/UITouch.h"
#include "uikit/UIView.h"

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addEntry(const void* target, Action action) {
    entries_.push_back({target, std::move(action)});
}

void UIGestureRecognizer::addAction(Action action) {
    // An empty function is ignored; actions added here have a null target, so
    // removeTarget(nullptr) removes them all.
    if (action) {
        addEntry(nullptr, std::move(action));
    }
}

void UIGestureRecognizer::removeTarget(const void* target) {
    std::erase_if(entries_, [target](const Entry& entry) { return entry.target == target; });
}

void UIGestureRecognizer::sendActions() {
    // An action may add or remove actions, or drop the last owner of this recogniser.
    const auto keepAlive = weak_from_this().lock();
    // Only the actions present when sending began are run.
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries) {
        entry.action(this);
    }
}

void UIGestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    // Re-enabling does nothing more; disabling stops the gesture with its actions sent.
    if (!enabled) {
        UIGestureArbiter::stop(*this, /*sendActions=*/true);
    }
}

void UIGestureRecognizer::setView(UIView* view) {
    if (view == view_) {
        return;
    }
    // Moving to another view or detaching stops the gesture without actions; attaching a first
    // view stops nothing.
    if (view_) {
        UIGestureArbiter::stop(*this, /*sendActions=*/false);
    }
    view_ = view;
}

void UIGestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<UIGestureRecognizer>& other) {
    // Null, the recogniser itself and one already listed are ignored; expired entries stay in the
    // list.
    if (!other || other.get() == this) {
        return;
    }
    for (const auto& existing : failureRequirements_) {
        if (existing.lock() == other) {
            return;
        }
    }
    failureRequirements_.push_back(other);
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    CGPoint sum{0, 0};
    std::size_t count = 0;
    // Lifted touches are skipped and positions are in window coordinates; e.g. touches at (10, 20)
    // and (30, 40) give (20, 30).
    for (const auto& touch : touches_) {
        if (touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled) {
            continue;
        }
        const CGPoint point = touch->locationInView(nullptr);
        sum.x += point.x;
        sum.y += point.y;
        ++count;
    }
    // With no touches at all, the point kept from the previous gesture.
    CGPoint point = lastLocation_;
    if (count > 0) {
        point = {sum.x / static_cast<CGFloat>(count), sum.y / static_cast<CGFloat>(count)};
    } else if (!touches_.empty()) {
        // Every touch has lifted: where the last of them was.
        point = touches_.back()->locationInView(nullptr);
    }
    return view ? view->convertPointFromView(point, nullptr) : point;
}

std::size_t UIGestureRecognizer::numberOfTouches() const {
    return static_cast<std::size_t>(std::ranges::count_if(touches_, [](const auto& touch) {
        return touch->phase() != UITouchPhaseEnded && touch->phase() != UITouchPhaseCancelled;
    }));
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    UIGestureArbiter::transition(*this, state);
}

bool UIGestureRecognizer::isUnderWay() const {
    return state_ == UIGestureRecognizerStateBegan || state_ == UIGestureRecognizerStateChanged;
}

bool UIGestureRecognizer::isFinished() const {
    return state_ == UIGestureRecognizerStateEnded || state_ == UIGestureRecognizerStateCancelled ||
           state_ == UIGestureRecognizerStateFailed;
}

bool UIGestureRecognizer::receivesTouches() const {
    return enabled_ && view_ != nullptr && !isFinished();
}

void UIGestureRecognizer::resetForNextGesture() {
    // Read before touches_ is cleared, so the next gesture starts from where this one ended.
    lastLocation_ = locationInView(nullptr);
    state_ = UIGestureRecognizerStatePossible;
    pending_.clear();
    touches_.clear();
    // reset runs last, so a subclass sees the possible state and no touches.
    reset();
}
