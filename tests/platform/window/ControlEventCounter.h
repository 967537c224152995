#pragma once

#include <memory>

#include <cstdint>

#include "foundation/NSObject.h"
#include "foundation/NSRunLoop.h"
#include "uikit/UIControl.h"

// Counts the touch-up-inside and cancel events that controls send it, and notes when the
// last touch up inside came, for the tests of the window hosts and their input.
class ControlEventCounter : public NSObject {
public:
    // Counts the control's events from now on.
    static void count(const std::shared_ptr<ControlEventCounter>& counter, UIControl& control) {
        control.addTargetActionForControlEvents(counter, &ControlEventCounter::touchUpInside,
                                                UIControlEventTouchUpInside);
        control.addTargetActionForControlEvents(counter, &ControlEventCounter::touchCancel,
                                                UIControlEventTouchCancel);
    }

    int upInside = 0;
    int cancelled = 0;
    // The run loop clock's nanoseconds at the last touch up inside.
    std::int64_t upInsideNanoseconds = 0;

private:
    void touchUpInside(UIControl*) {
        ++upInside;
        upInsideNanoseconds = NSRunLoop::mainRunLoop().nowNanoseconds();
    }
    void touchCancel(UIControl*) { ++cancelled; }
};
