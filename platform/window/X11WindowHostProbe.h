#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CGGeometry.h"
#include "render/BitmapCanvas.h"

class X11WindowHost;

// What tests ask of an X11WindowHost beyond what the program does: frames run without
// waiting for the display, what they drew and what the desktop window shows, and events
// the test makes up. It lives no longer than its host.
class X11WindowHostProbe {
public:
    explicit X11WindowHostProbe(X11WindowHost& host) : host_(host) {}

    // Runs a number of frames without waiting for the display; false once the loop was
    // asked to end.
    bool runFrames(int count);
    // Frames put on screen so far.
    int framesDrawn() const;
    // A pixel of the last frame drawn at a point in window coordinates.
    BitmapCanvas::Pixel lastFramePixel(CGPoint point) const;
    // A pixel of what the desktop window shows now, read back from the X server, at a
    // point of the UIWindow.
    BitmapCanvas::Pixel presentedPixel(CGPoint point) const;
    // The desktop window's size in the window system's units.
    CGSize windowSize() const;
    // An event as the X server sends it (an xcb event of 32 bytes, or a generic event with
    // its full length), handled before those the server sends next, as if it came from the
    // server: input that no server of the test's can make (touches), or at the moment it
    // chooses.
    void deliverEvent(std::vector<std::uint8_t> event);

private:
    X11WindowHost& host_;
};
