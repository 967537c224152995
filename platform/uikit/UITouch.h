#pragma once

#include <memory>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/NSObject.h"
#include "foundation/RunLoopClock.h"
#include "uikit/UIViewReference.h"

class UIEvent;
class UIGestureRecognizer;
class UIView;
class UIWindow;

enum UITouchPhase : long {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

// One finger on the screen, from the moment it goes down until it lifts or is cancelled.
// The same object is passed with every phase; its location is kept in the coordinates of
// its window and converted to any view on request.
class UITouch : public NSObject {
public:
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;
    UITouchPhase phase() const { return phase_; }
    // The view that the window found under the finger when it went down; none once that
    // view is gone.
    UIView* view() const { return view_.get(); }
    // Valid while the window lives.
    UIWindow* window() const { return window_; }
    // Run-loop seconds of the last change.
    NSTimeInterval timestamp() const { return timestamp_; }
    // How many quick taps in one place this touch completes, itself included.
    unsigned long tapCount() const { return tapCount_; }
    // The recognisers that receive this touch; those that are gone are left out.
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers() const;

private:
    friend class UITouchDispatcher;
    friend class UIGestureArbiter;

    CGPoint location_{};
    CGPoint previousLocation_{};
    UITouchPhase phase_ = UITouchPhaseBegan;
    UIViewReference view_;
    UIWindow* window_ = nullptr;
    NSTimeInterval timestamp_ = 0;
    unsigned long tapCount_ = 1;
    std::vector<std::weak_ptr<UIGestureRecognizer>> recognizers_;
    std::weak_ptr<UIEvent> event_;
    // Whether the view still receives this touch: a recogniser that takes the touch
    // stops that, and whether the view has seen it begin decides if it is told so.
    bool deliversToView_ = true;
    bool viewSawBegan_ = false;
};
