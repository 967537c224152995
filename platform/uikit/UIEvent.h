#pragma once

#include "foundation/NSObject.h"
#include "foundation/RunLoopClock.h"
#include "uikit/UIResponder.h"

class UIGestureRecognizer;
class UIView;

// A touch event: the touches that are on the screen of one window at the moment of a
// change. A window passes the same event object with every change, updated.
class UIEvent : public NSObject {
public:
    NSTimeInterval timestamp() const { return timestamp_; }
    const UITouchSet& allTouches() const { return touches_; }
    // The touches that began in the view.
    UITouchSet touchesForView(const UIView* view) const;
    UITouchSet touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const;

private:
    friend class UITouchDispatcher;

    NSTimeInterval timestamp_ = 0;
    UITouchSet touches_;
};
