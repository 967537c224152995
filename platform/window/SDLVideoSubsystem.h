#pragma once

// The video system for as long as its owner lives: started with the hints the window host
// needs, stopped when it goes. Throws std::runtime_error with the reason when it cannot start.
class SDLVideoSubsystem {
public:
    // A panel asks for the X11 video driver wherever there is an X display.
    explicit SDLVideoSubsystem(bool panel);
    ~SDLVideoSubsystem();
    SDLVideoSubsystem(const SDLVideoSubsystem&) = delete;
    SDLVideoSubsystem& operator=(const SDLVideoSubsystem&) = delete;
};
