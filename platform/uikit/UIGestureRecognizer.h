#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/NSObject.h"
#include "uikit/UIResponder.h"

class UIEvent;
class UIGestureRecognizerDelegate;
class UITouch;
class UIView;

enum UIGestureRecognizerState : long {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan = 1,
    UIGestureRecognizerStateChanged = 2,
    UIGestureRecognizerStateEnded = 3,
    UIGestureRecognizerStateCancelled = 4,
    UIGestureRecognizerStateFailed = 5,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

// Recognises a gesture from the touches of the view it is attached to and of that view's
// subviews. It sees each touch before the view does. A continuous gesture goes through
// began, changed and ended (or cancelled); a discrete one is recognised at once (ended).
// Its actions run at each of these steps. Which of several recognisers on the same
// touches may go ahead is decided by the window (see UIGestureArbiter).
class UIGestureRecognizer : public NSObject {
public:
    using Action = std::function<void(UIGestureRecognizer* recognizer)>;

    UIGestureRecognizer() = default;
    ~UIGestureRecognizer() override;

    // Target-action with the target held weakly: an action whose target is gone is
    // skipped. The function may be one the target's class inherits.
    template <class T, class C>
    requires std::derived_from<T, C>
    void addTargetAction(const std::shared_ptr<T>& target,
                         void (C::*action)(UIGestureRecognizer* recognizer)) {
        if (!target || !action) {
            return;
        }
        addEntry(target.get(),
                 [weakTarget = std::weak_ptr<T>(target), action](UIGestureRecognizer* recognizer) {
                     if (const auto alive = weakTarget.lock()) {
                         (alive.get()->*action)(recognizer);
                     }
                 });
    }
    // Target-action with a target that the recogniser cannot outlive: the view it is
    // attached to, or an object that owns it. This is the form for a constructor, where
    // the target has no shared pointer yet.
    template <class T, class C>
    requires std::derived_from<T, C>
    void addTargetAction(T* target, void (C::*action)(UIGestureRecognizer* recognizer)) {
        if (!target || !action) {
            return;
        }
        addEntry(target, [target, action](UIGestureRecognizer* recognizer) {
            (target->*action)(recognizer);
        });
    }
    void addAction(Action action);
    // Removes every action added with the target.
    void removeTarget(const void* target);

    UIGestureRecognizerState state() const { return state_; }

    // Disabling a recogniser that is under way cancels it (or makes it fail if it has
    // not begun); it takes touches again from the next touch on.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Not owned: the delegate clears itself before it goes away.
    UIGestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(UIGestureRecognizerDelegate* delegate) { delegate_ = delegate; }

    // The view it is attached to; set by UIView when it is attached or detached. A
    // recogniser detached while under way stops quietly, without sending actions.
    UIView* view() const { return view_; }
    void setView(UIView* view);

    // Whether the view's touches are cancelled once this recogniser begins or recognises.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // Keeps this recogniser from beginning while the other may still recognise: it waits
    // until the other fails, and fails itself if the other recognises. Held weakly.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);

    // Where the touches are, their middle when there are several, in the view's
    // coordinates (the window's for none). After the touches end, where they ended.
    CGPoint locationInView(const UIView* view) const;
    // The touches that are down now.
    std::size_t numberOfTouches() const;

    // Touch input, before the view gets it. Subclasses read the touches and change their
    // state; the base keeps track of which touches it has.
    virtual void touchesBeganWithEvent(const UITouchSet& /*touches*/, UIEvent* /*event*/) {}
    virtual void touchesMovedWithEvent(const UITouchSet& /*touches*/, UIEvent* /*event*/) {}
    virtual void touchesEndedWithEvent(const UITouchSet& /*touches*/, UIEvent* /*event*/) {}
    virtual void touchesCancelledWithEvent(const UITouchSet& /*touches*/, UIEvent* /*event*/) {}

protected:
    // The moves of a recogniser. Began and ended from the possible state ask for the
    // gesture: the recogniser may have to wait for others to fail, or fail itself, so a
    // subclass keeps its own note of what it asked for instead of reading state().
    void setState(UIGestureRecognizerState state);
    // Called once the touches of a gesture are all gone and the state is possible again.
    virtual void reset() {}

private:
    friend class UIGestureArbiter;
    friend class UITouchDispatcher;

    struct Entry {
        const void* target;
        Action action;
    };
    void addEntry(const void* target, Action action);
    void sendActions();
    bool isUnderWay() const;
    bool isFinished() const;
    // Whether touches are still given to it in the current gesture.
    bool receivesTouches() const;
    void resetForNextGesture();

    UIGestureRecognizerState state_ = UIGestureRecognizerStatePossible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    UIGestureRecognizerDelegate* delegate_ = nullptr;
    UIView* view_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> failureRequirements_;
    // The touches of the current gesture, kept until it resets so that the recognisers
    // that share them can still be found.
    std::vector<std::shared_ptr<UITouch>> touches_;
    CGPoint lastLocation_{};
    // The states asked for while waiting for other recognisers to fail, in order.
    std::vector<UIGestureRecognizerState> pending_;
};
