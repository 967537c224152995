#pragma once

#include "foundation/CGGeometry.h"

// How a keyboard of a fixed layout size fills a desktop window of any size: it keeps its
// layout and its aspect and is drawn as large as the window allows, centred on the spare
// side. Window sizes and pointer places are in the window system's units, of which one is
// pixelsPerUnit pixels of the output (2 where the window system scales a HiDPI output
// itself, 1 on X11). The zoom is the person's factor over the desktop's scale, the pixels
// per point at which the window first opens.
class WindowZoom {
public:
    // The zooms a window can be given, and what it is drawn at however large it grows.
    static constexpr CGFloat kSmallest = 0.5;
    static constexpr CGFloat kLargest = 4;

    // What a window of a size shows.
    struct Fit {
        // Pixels per point of the drawing.
        CGFloat drawingScale = 1;
        // Where the picture's top left pixel goes in the window's pixels; whole pixels,
        // so that the picture is copied and not resampled.
        int pixelX = 0;
        int pixelY = 0;
        // The window's units per point and where the picture begins in them.
        CGFloat unitsPerPoint = 1;
        CGPoint origin = CGPointZero;
        // The drawing scale over the desktop's scale.
        CGFloat zoom = 1;

        // The point of the layout under a place in the window (outside the picture too,
        // so that a drag that leaves it keeps its direction).
        CGPoint pointAt(CGPoint windowPoint) const;
    };

    WindowZoom(CGFloat desktopScale, CGFloat pixelsPerUnit);

    CGFloat desktopScale() const { return desktopScale_; }
    CGFloat pixelsPerUnit() const { return pixelsPerUnit_; }
    void setPixelsPerUnit(CGFloat pixelsPerUnit);

    // The window's size in its units at a zoom, at least one unit each way.
    CGSize windowSize(CGSize layout, CGFloat zoom) const;
    // The smallest window the person may make.
    CGSize minimumWindowSize(CGSize layout) const;
    // What a window of the size (in its units) shows of a layout.
    Fit fit(CGSize layout, CGSize window) const;

    // A zoom brought into the range the person may choose; 1 for one that is no number.
    static CGFloat clamped(CGFloat zoom);
    // The next zoom of the steps that desktop programs offer, larger (steps > 0) or
    // smaller (steps < 0), from any zoom.
    static CGFloat stepped(CGFloat zoom, int steps);

private:
    CGFloat desktopScale_;
    CGFloat pixelsPerUnit_;
};
