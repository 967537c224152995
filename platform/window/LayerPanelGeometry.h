#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CGGeometry.h"

// The sizes of a keyboard shown as a compositor's layer surface: the surface in logical
// pixels from the keyboard's size in points, the buffer in pixels at an integer scale, and
// what a configure event leaves of them.
class LayerPanelGeometry {
public:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    // The surface's size: the points rounded to whole logical pixels, at least one each.
    static Size surfaceSize(CGSize points);
    // The buffer's scale: the largest scale of the outputs the surface is on (1 before it is
    // on any), or the least scale asked for, rounded up, when that is larger.
    static int bufferScale(const std::vector<int>& outputScales, CGFloat leastScale);
    static Size bufferSize(Size surface, int scale);
    // The size after a configure event: a zero dimension leaves it to the client, which
    // keeps its own.
    static Size configured(Size current, std::uint32_t width, std::uint32_t height);
};
