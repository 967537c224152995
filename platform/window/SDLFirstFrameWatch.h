#pragma once

#include "window/FirstFrameWatch.h"

union SDL_Event;

// The first frame's watch of a window of SDL's, which tells its input from its other events.
class SDLFirstFrameWatch : public FirstFrameWatch {
public:
    // Notes an event the host handles; after the first frame it changes nothing.
    void noteEvent(const SDL_Event& event);
};
