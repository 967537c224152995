#pragma once

#include <memory>

#include "foundation/NSObject.h"
#include "uikit/UIControl.h"

// Counts the touch-up-inside and cancel events that controls send it, for the tests of the
// window hosts and their input.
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

private:
    void touchUpInside(UIControl*) { ++upInside; }
    void touchCancel(UIControl*) { ++cancelled; }
};
