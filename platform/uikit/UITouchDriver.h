#pragma once

#include <memory>

#include "foundation/CGGeometry.h"
#include "foundation/RunLoopClock.h"
#include "uikit/UITouchDispatcher.h"

class UITouch;
class UIWindow;

// One finger on a window, for tests and the headless mode: "press here, wait 0.6 s, move
// there in 10 steps over 0.5 s, lift" is down(p); wait(0.6); drag(q, 10, 0.5); up().
// Points are in the window's coordinates. Waiting moves the main run loop's virtual
// clock, and after every step the run loop runs what is due, so that timers have fired
// and layout is current when the call returns.
class UITouchDriver {
public:
    explicit UITouchDriver(UIWindow& window);
    UITouchDriver(const UITouchDriver&) = delete;
    UITouchDriver& operator=(const UITouchDriver&) = delete;
    // A finger still down is cancelled, so that the window is left without touches.
    ~UITouchDriver();

    // Putting the finger down while it is down lifts it first.
    void down(CGPoint point);
    // Moving, lifting or cancelling without a finger down does nothing.
    void move(CGPoint point);
    void up();
    void cancel();

    // Lets the given seconds pass on the virtual clock, finger where it is.
    void wait(NSTimeInterval seconds);
    // Moves the finger to the point in equal steps, the steps spread evenly over the
    // given seconds (the first step after one step's time).
    void drag(CGPoint to, int steps, NSTimeInterval seconds);
    // Down and up at once at the point.
    void tap(CGPoint point);

    bool isDown() const { return down_; }
    CGPoint location() const { return location_; }
    // The finger's touch while it is down.
    std::shared_ptr<UITouch> touch() const;

private:
    void settle();

    UIWindow& window_;
    bool down_ = false;
    UITouchDispatcher::TouchID id_ = 0;
    CGPoint location_{};
};
