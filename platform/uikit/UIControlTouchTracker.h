#pragma once

#include "foundation/CGGeometry.h"
#include "uikit/UIResponder.h"

class UIControl;

// The touch handling of a control, from the finger going down to it lifting: the control
// is highlighted while the finger is on it and sends its touch events. It follows one
// touch at a time; while it does, a margin around its bounds still counts as inside.
// UIControl's touch methods hand their touches here.
class UIControlTouchTracker {
public:
    static constexpr CGFloat kTrackingMargin = 70;

    static void touchesBegan(UIControl& control, const UITouchSet& touches, UIEvent* event);
    static void touchesMoved(UIControl& control, const UITouchSet& touches, UIEvent* event);
    static void touchesEnded(UIControl& control, const UITouchSet& touches, UIEvent* event);
    static void touchesCancelled(UIControl& control, const UITouchSet& touches, UIEvent* event);

    // Whether a touch is being followed and beginTracking/continueTracking agreed.
    static bool isTracking(const UIControl& control);
    // Whether the followed touch was inside (margin included) when it last changed.
    static bool isTouchInside(const UIControl& control);
};
