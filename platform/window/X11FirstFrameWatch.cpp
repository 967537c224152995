#include "window/X11FirstFrameWatch.h"

#include <xcb/xinput.h>

void X11FirstFrameWatch::noteEvent(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            noteInput();
            break;
        case XCB_MOTION_NOTIFY:
            // A pointer that only passes over the window (as the window maps under it)
            // shows a tooltip only after a pause, never in the first frame.
            if ((reinterpret_cast<const xcb_motion_notify_event_t&>(event).state &
                 (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0) {
                noteInput();
            }
            break;
        case XCB_GE_GENERIC: {
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            if (xinputOpcode_ != 0 && generic.extension == xinputOpcode_ &&
                (generic.event_type == XCB_INPUT_TOUCH_BEGIN ||
                 generic.event_type == XCB_INPUT_TOUCH_UPDATE ||
                 generic.event_type == XCB_INPUT_TOUCH_END)) {
                noteInput();
            }
            break;
        }
        default:
            break;
    }
}
