/*
 * Carries out each state change a recogniser asks for, weighed against the other recognisers on
 * the same touches. transition is the entry point for setState. Began or Ended from the possible
 * state goes through tryToBegin, which checks failure requirements, the delegate and the peers;
 * begin then makes the winner's rivals fail or cancel. A state asked for while a requirement may
 * still recognise is queued in pending_, and fail calls releaseWaitingOn so that dependents replay
 * their queue once their last requirement has failed. finishGesture ends a gesture in a fixed
 * order and resets every recogniser.
 */
#include "uikit/UIGestureArbiter.h"

#include <algorithm>

#include "uikit/UIGestureRecognizerDelegate.h"
#include "uikit/UITouch.h"
#include "uikit/UITouchDispatcher.h"

void UIGestureArbiter::transition(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
    // Actions and delegates may drop the last owner of the recogniser on the way.
    const auto keepAlive = recognizer.weak_from_this().lock();
    // Ended, Cancelled and Failed stay until resetForNextGesture, so any later request in the same
    // gesture is ignored.
    if (recognizer.isFinished()) {
        return;
    }
    switch (state) {
        // Possible cannot be asked for; the state only returns to it on reset.
        case UIGestureRecognizerStatePossible:
            return;
        case UIGestureRecognizerStateFailed:
        case UIGestureRecognizerStateCancelled:
            // One that is not under way is still possible here, so fail applies and releases its
            // dependents.
            if (recognizer.isUnderWay()) {
                cancel(recognizer, true);
            } else {
                fail(recognizer);
            }
            return;
        default:
            break;
    }
    if (!recognizer.pending_.empty()) {
        // Waiting for others to fail: keep what is asked for, once per kind in a row.
        if (state != UIGestureRecognizerStateBegan && recognizer.pending_.back() != state) {
            recognizer.pending_.push_back(state);
        }
        return;
    }
    // From possible only Began or Ended starts the gesture; a Changed before either is ignored.
    if (recognizer.state_ == UIGestureRecognizerStatePossible) {
        if (state != UIGestureRecognizerStateChanged) {
            tryToBegin(recognizer, state);
        }
        return;
    }
    // Under way, a repeated Began counts as Changed, and Ended finishes the gesture with its
    // actions sent.
    recognizer.state_ =
        state == UIGestureRecognizerStateBegan ? UIGestureRecognizerStateChanged : state;
    recognizer.sendActions();
}

void UIGestureArbiter::stop(UIGestureRecognizer& recognizer, bool sendActions) {
    // With no touches the recogniser takes no part in a gesture, so there is nothing to stop.
    if (recognizer.touches_.empty()) {
        return;
    }
    const auto keepAlive = recognizer.weak_from_this().lock();
    if (recognizer.isUnderWay()) {
        cancel(recognizer, sendActions);
    } else {
        fail(recognizer);
    }
}

void UIGestureArbiter::finishGesture(
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& recognizers) {
    // Failing those that do not wait first lets the waiting ones go ahead in turn.
    for (const auto& recognizer : recognizers) {
        if (recognizer->state_ == UIGestureRecognizerStatePossible &&
            recognizer->pending_.empty()) {
            fail(*recognizer);
        }
    }
    // Second pass: those still waiting, whose requirements never resolved, fail as well.
    for (const auto& recognizer : recognizers) {
        if (recognizer->state_ == UIGestureRecognizerStatePossible) {
            fail(*recognizer);
        }
    }
    // Recognisers still under way once all touches are gone are cancelled with their actions.
    for (const auto& recognizer : recognizers) {
        if (recognizer->isUnderWay()) {
            cancel(*recognizer, true);
        }
    }
    // Reset comes last because it clears touches_, which peers needs in the passes above to find
    // the recognisers that share the touches.
    for (const auto& recognizer : recognizers) {
        recognizer->resetForNextGesture();
    }
}

void UIGestureArbiter::fail(UIGestureRecognizer& recognizer) {
    // Only a possible recogniser can fail, so repeated calls do nothing and its dependents are
    // released at most once per gesture.
    if (recognizer.state_ != UIGestureRecognizerStatePossible) {
        return;
    }
    recognizer.state_ = UIGestureRecognizerStateFailed;
    recognizer.pending_.clear();
    releaseWaitingOn(recognizer);
}

void UIGestureArbiter::cancel(UIGestureRecognizer& recognizer, bool sendActions) {
    // Unlike fail, cancel sets the state from whatever it was and releases no dependents.
    recognizer.state_ = UIGestureRecognizerStateCancelled;
    recognizer.pending_.clear();
    if (sendActions) {
        recognizer.sendActions();
    }
}

// Called with Began or Ended from the possible state, or with the head of the queue on replay.
void UIGestureArbiter::tryToBegin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
    switch (requirements(recognizer)) {
        case Requirements::Broken:
            fail(recognizer);
            return;
        case Requirements::Waiting:
            // This state becomes the head of the queue that replayPending later starts from.
            recognizer.pending_.push_back(state);
            return;
        case Requirements::Met:
            break;
    }
    // A recogniser without a delegate may begin.
    if (recognizer.delegate_ && !recognizer.delegate_->gestureRecognizerShouldBegin(&recognizer)) {
        fail(recognizer);
        return;
    }
    // A recogniser that has taken these touches keeps them from any that may not
    // recognise with it, also once it has ended.
    for (const auto& other : peers(recognizer)) {
        const bool tookTouches =
            other->isUnderWay() || other->state_ == UIGestureRecognizerStateEnded;
        if (tookTouches && !mayRecognizeTogether(recognizer, *other)) {
            fail(recognizer);
            return;
        }
    }
    begin(recognizer, state);
}

// The state is set first so that any peer replayed while its rivals fail sees this recogniser as
// having taken the touches.
void UIGestureArbiter::begin(UIGestureRecognizer& recognizer, UIGestureRecognizerState state) {
    recognizer.state_ = state;
    for (const auto& other : peers(recognizer)) {
        if (other->isFinished()) {
            continue;
        }
        // A peer waiting for this one to fail can no longer go ahead, and one that may not
        // recognise with it loses the touches.
        if (dependsOn(*other, recognizer) || !mayRecognizeTogether(recognizer, *other)) {
            if (other->isUnderWay()) {
                cancel(*other, true);
            } else {
                fail(*other);
            }
        }
    }
    if (recognizer.cancelsTouchesInView_) {
        cancelTouchesInView(recognizer);
    }
    recognizer.sendActions();
}

// Only peers that have queued a request and list the failed recogniser as a requirement are
// replayed.
void UIGestureArbiter::releaseWaitingOn(UIGestureRecognizer& failed) {
    for (const auto& other : peers(failed)) {
        if (other->state_ == UIGestureRecognizerStatePossible && !other->pending_.empty() &&
            dependsOn(*other, failed)) {
            replayPending(*other);
        }
    }
}

void UIGestureArbiter::replayPending(UIGestureRecognizer& recognizer) {
    switch (requirements(recognizer)) {
        case Requirements::Waiting:
            return;
        case Requirements::Broken:
            fail(recognizer);
            return;
        case Requirements::Met:
            break;
    }
    // The queue is moved out and cleared before replay because tryToBegin and transition may add
    // to pending_ again; e.g. [Began, Changed, Ended] becomes tryToBegin(Began), then transitions
    // to Changed and Ended.
    const std::vector<UIGestureRecognizerState> pending = std::move(recognizer.pending_);
    recognizer.pending_.clear();
    // pending is not empty here: releaseWaitingOn only replays recognisers that have a queue.
    tryToBegin(recognizer, pending.front());
    for (std::size_t i = 1; i < pending.size(); ++i) {
        transition(recognizer, pending[i]);
    }
}

// Broken as soon as one requirement has begun or recognised; Waiting if one is still possible and
// still receiving touches; otherwise Met, so one that is expired, failed, cancelled, disabled or
// detached counts as met.
UIGestureArbiter::Requirements UIGestureArbiter::requirements(
    const UIGestureRecognizer& recognizer) {
    bool waiting = false;
    for (const auto& weak : recognizer.failureRequirements_) {
        const auto other = weak.lock();
        // One that takes no part in this gesture cannot recognise in it.
        if (!other || other->touches_.empty()) {
            continue;
        }
        if (other->isUnderWay() || other->state_ == UIGestureRecognizerStateEnded) {
            return Requirements::Broken;
        }
        if (other->state_ == UIGestureRecognizerStatePossible && other->receivesTouches()) {
            waiting = true;
        }
    }
    return waiting ? Requirements::Waiting : Requirements::Met;
}

// One yes from either delegate is enough; with no delegates the answer is no.
bool UIGestureArbiter::mayRecognizeTogether(UIGestureRecognizer& a, UIGestureRecognizer& b) {
    if (a.delegate_ &&
        a.delegate_->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(&a, &b)) {
        return true;
    }
    return b.delegate_ &&
           b.delegate_->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(&b, &a);
}

// Each peer appears once, in the order it is first met across the touches.
std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureArbiter::peers(
    const UIGestureRecognizer& recognizer) {
    std::vector<std::shared_ptr<UIGestureRecognizer>> found;
    for (const auto& touch : recognizer.touches_) {
        for (auto& other : touch->gestureRecognizers()) {
            if (other.get() != &recognizer && std::ranges::find(found, other) == found.end()) {
                found.push_back(std::move(other));
            }
        }
    }
    return found;
}

bool UIGestureArbiter::dependsOn(const UIGestureRecognizer& recognizer,
                                 const UIGestureRecognizer& other) {
    // An expired requirement locks to null and never matches.
    return std::ranges::any_of(recognizer.failureRequirements_,
                               [&other](const auto& weak) { return weak.lock().get() == &other; });
}

void UIGestureArbiter::cancelTouchesInView(UIGestureRecognizer& recognizer) {
    // The loop runs over a copy, so changes to touches_ during takeTouchFromView cannot invalidate
    // it.
    const auto touches = recognizer.touches_;
    for (const auto& touch : touches) {
        UITouchDispatcher::takeTouchFromView(touch);
    }
}
