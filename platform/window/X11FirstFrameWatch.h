#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "window/FirstFrameWatch.h"

// The first frame's watch of an X11 window, which tells its input from its other events.
class X11FirstFrameWatch : public FirstFrameWatch {
public:
    // The major opcode of the input extension, whose generic events carry the touches; 0
    // where the server lacks it.
    explicit X11FirstFrameWatch(std::uint8_t xinputOpcode = 0) : xinputOpcode_(xinputOpcode) {}

    // Notes an event the host handles; after the first frame it changes nothing.
    void noteEvent(const xcb_generic_event_t& event);

private:
    std::uint8_t xinputOpcode_;
};
