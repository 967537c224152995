/*
 * Drives one simulated finger through the window's touch dispatcher, then lets the main run loop
 * catch up. Each change (down, move, up, cancel) goes to the dispatcher for the window with the
 * identifier that touchDown returned, and is followed by settle, a zero wait that runs due work.
 * The down_ flag guards each forwarding call, so the dispatcher only hears of the touch it issued.
 */
#include "uikit/UITouchDriver.h"

#include <algorithm>

#include "foundation/NSRunLoop.h"
#include "uikit/UITouch.h"
#include "uikit/UIWindow.h"

UITouchDriver::UITouchDriver(UIWindow& window) : window_(window) {}

UITouchDriver::~UITouchDriver() {
    if (down_) {
        UITouchDispatcher::dispatcherForWindow(window_).touchCancelled(id_);
    }
}

void UITouchDriver::down(CGPoint point) {
    if (down_) {
        up();
    }
    down_ = true;
    location_ = point;
    id_ = UITouchDispatcher::dispatcherForWindow(window_).touchDown(point);
    settle();
}

void UITouchDriver::move(CGPoint point) {
    if (!down_) {
        return;
    }
    location_ = point;
    UITouchDispatcher::dispatcherForWindow(window_).touchMoved(id_, point);
    settle();
}

void UITouchDriver::up() {
    if (!down_) {
        return;
    }
    down_ = false;
    UITouchDispatcher::dispatcherForWindow(window_).touchUp(id_);
    settle();
}

void UITouchDriver::cancel() {
    if (!down_) {
        return;
    }
    down_ = false;
    UITouchDispatcher::dispatcherForWindow(window_).touchCancelled(id_);
    settle();
}

void UITouchDriver::wait(NSTimeInterval seconds) {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    // On a virtual clock the run loop advances by the time, a negative wait counting as zero; on a
    // real clock nothing is waited and only due work runs.
    if (runLoop.clock().isVirtual()) {
        runLoop.advance(std::max(0.0, seconds));
    } else {
        runLoop.runDueWork();
    }
}

void UITouchDriver::drag(CGPoint to, int steps, NSTimeInterval seconds) {
    if (!down_) {
        return;
    }
    steps = std::max(steps, 1);
    const CGPoint from = location_;
    for (int step = 1; step <= steps; ++step) {
        // Waiting comes before each move: 10 steps over 0.5 s wait 0.05 s, then move a tenth of
        // the way.
        wait(seconds / steps);
        const CGFloat fraction = static_cast<CGFloat>(step) / steps;
        move({from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction});
    }
}

void UITouchDriver::tap(CGPoint point) {
    down(point);
    up();
}

std::shared_ptr<UITouch> UITouchDriver::touch() const {
    if (!down_) {
        return nullptr;
    }
    return UITouchDispatcher::dispatcherForWindow(window_).touch(id_);
}

void UITouchDriver::settle() {
    wait(0);
}
