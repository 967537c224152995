#pragma once

#include <memory>

#include "foundation/NSRunLoop.h"
#include "uikit/UIGestureRecognizer.h"
#include "uikit/UIGestureRecognizerFactory.h"

// A finger held still: began once it has stayed down for the minimum press duration
// without moving more than the allowable movement, changed on every move after that, and
// ended when it lifts. Moving too far before the time is up, or lifting early, fails it.
// The press time runs on the main run loop.
class UILongPressGestureRecognizer
    : public UIGestureRecognizer,
      public UIGestureRecognizerFactory<UILongPressGestureRecognizer> {
public:
    static constexpr NSTimeInterval kDefaultMinimumPressDuration = 0.5;
    static constexpr CGFloat kDefaultAllowableMovement = 10;

    UILongPressGestureRecognizer() = default;
    ~UILongPressGestureRecognizer() override;

    NSTimeInterval minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(NSTimeInterval duration) { minimumPressDuration_ = duration; }
    CGFloat allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(CGFloat movement) { allowableMovement_ = movement; }
    unsigned long numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
    void setNumberOfTouchesRequired(unsigned long count) { numberOfTouchesRequired_ = count; }

    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) override;

protected:
    void reset() override;

private:
    void pressTimeElapsed();
    void stopTimer();
    void failUnlessBegun();

    NSTimeInterval minimumPressDuration_ = kDefaultMinimumPressDuration;
    CGFloat allowableMovement_ = kDefaultAllowableMovement;
    unsigned long numberOfTouchesRequired_ = 1;
    // The press timer; it goes with the recognizer.
    ScheduledWork timer_;
    CGPoint start_{};
    // Whether the press time has passed and began was asked for.
    bool began_ = false;
};
