#pragma once

#include "foundation/CGGeometry.h"
#include "render/BitmapCanvas.h"

class WaylandWindowHost;

// What tests ask of a WaylandWindowHost beyond what the program does: frames run without
// waiting for the compositor's call, and what they drew. It lives no longer than its host.
class WaylandWindowHostProbe {
public:
    explicit WaylandWindowHostProbe(WaylandWindowHost& host) : host_(host) {}

    // Runs a number of frames, reading the compositor's answers between them without
    // waiting; false once the loop was asked to end.
    bool runFrames(int count);
    // Frames the compositor was given so far.
    int framesDrawn() const;
    // A pixel of the last frame drawn at a point in window coordinates.
    BitmapCanvas::Pixel lastFramePixel(CGPoint point) const;

private:
    WaylandWindowHost& host_;
};
