#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "foundation/CGGeometry.h"
#include "uikit/UITouchDispatcher.h"

class UIWindow;

// Turns the desktop's pointers into touches of a window: the mouse with its button down
// is one finger, and each finger on a touch screen is a finger of its own. Points are in
// the window's coordinates.
class PointerTouches {
public:
    explicit PointerTouches(UIWindow& window) : window_(window) {}

    void mouseDown(CGPoint point);
    void mouseMoved(CGPoint point);
    void mouseUp(CGPoint point);

    // A finger is named by its device and its number on that device.
    using FingerKey = std::pair<std::int64_t, std::int64_t>;
    void fingerDown(FingerKey finger, CGPoint point);
    void fingerMoved(FingerKey finger, CGPoint point);
    void fingerUp(FingerKey finger, CGPoint point);

    // The window lost the user's attention: every touch in progress is cancelled.
    void cancelAll();
    bool hasActiveTouches() const { return mouse_.has_value() || !fingers_.empty(); }

private:
    struct Active {
        UITouchDispatcher::TouchID id;
        CGPoint point;
    };
    UITouchDispatcher& dispatcher();
    void begin(std::optional<Active>& slot, CGPoint point);
    void move(Active& active, CGPoint point);
    void end(Active& active, CGPoint point);

    UIWindow& window_;
    std::optional<Active> mouse_;
    std::map<FingerKey, Active> fingers_;
};
