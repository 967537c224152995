#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/RunLoopClock.h"

class UIEvent;
class UIGestureRecognizer;
class UITouch;
class UIWindow;

// Delivers the touches of one window. A new touch goes to the view that the window's hit
// test finds under it; the enabled recognisers of that view and of its ancestors (the
// deeper view's first) see every phase of the touch before the view does, and the view
// gets it (touchesBegan/Moved/Ended/Cancelled) for as long as no recogniser has taken it.
// When the last touch lifts, the gesture is over and the recognisers reset.
//
// Each window has one dispatcher, made on first use and kept with the window. Points are
// in the window's coordinates; times come from the main run loop's clock.
class UITouchDispatcher {
public:
    using TouchID = std::uint64_t;

    explicit UITouchDispatcher(UIWindow& window);
    UITouchDispatcher(const UITouchDispatcher&) = delete;
    UITouchDispatcher& operator=(const UITouchDispatcher&) = delete;
    ~UITouchDispatcher();

    static UITouchDispatcher& dispatcherForWindow(UIWindow& window);

    // A finger goes down; the answer names it for the calls that follow.
    TouchID touchDown(CGPoint point);
    void touchMoved(TouchID touch, CGPoint point);
    // The finger lifts where it last was.
    void touchUp(TouchID touch);
    // The system takes the touch away (another program, a call, the window going away).
    void touchCancelled(TouchID touch);
    void cancelAllTouches();

    bool hasActiveTouches() const { return !touches_.empty(); }
    // The touch object of an active touch, or none.
    std::shared_ptr<UITouch> touch(TouchID touch) const;

    // A recogniser has taken the touch: the view hears no more of it, and is told it was
    // cancelled if it had seen it begin.
    static void takeTouchFromView(const std::shared_ptr<UITouch>& touch);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void deliver(const std::shared_ptr<UITouch>& touch, Phase phase);
    void collectRecognizers(UITouch& touch);
    void finishTouch(TouchID id, Phase phase);
    void finishGestureIfDone();

    UIWindow& window_;
    std::shared_ptr<UIEvent> event_;
    std::map<TouchID, std::shared_ptr<UITouch>> touches_;
    TouchID nextID_ = 1;
    // Every recogniser that took part in the gesture now on the screen.
    std::vector<std::weak_ptr<UIGestureRecognizer>> participants_;
    // The last lifted touch, for counting taps.
    NSTimeInterval lastTapTime_ = -1;
    CGPoint lastTapLocation_{};
    unsigned long lastTapCount_ = 0;
};
