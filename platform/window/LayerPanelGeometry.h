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

    // An output as the panel sees it: its current mode in pixels, its transform (the
    // output's wl_output transform: odd ones turn it a quarter) and scale, and the size in
    // logical pixels its compositor gave (zero when it gave none).
    struct Output {
        int modeWidth = 0;
        int modeHeight = 0;
        int transform = 0;
        int scale = 1;
        int logicalWidth = 0;
        // Its physical size in millimetres as it stands unturned (zero where it has none, as
        // a projector or a virtual output).
        int physicalWidth = 0;
        int physicalHeight = 0;
    };
    // The output's width in logical pixels: the compositor's own where it gave one (which
    // holds fractional scales), else the mode's turned by the transform, over the scale; 0
    // while the output has not told its mode.
    static int logicalWidth(const Output& output);
    // The panel's width on outputs of those logical widths (zero: unknown): the keyboard's
    // own, or the narrowest output's whole width where that is narrower, so that no key
    // lies off its edges; the keyboard lays itself out for the width.
    static int fittedWidth(int keyboardWidth, const std::vector<int>& outputWidths);

    // How many millimetres a logical pixel of the output is across, as it is turned; zero
    // where the output tells no believable physical size.
    static double millimetresPerPixel(const Output& output);
    // The zoom that keeps a key of keyWidth points at least kLeastKeyMillimetres wide on
    // outputs of those millimetres per pixel (zero: unknown), drawing a point as that many
    // logical pixels: 1 where keys are that wide already or no output tells, at most
    // kLargestZoom. A phone of 360 logical pixels across 68 mm needs about 1.2.
    static CGFloat zoom(CGFloat keyWidth, const std::vector<double>& millimetresPerPixel);
    // The width a finger still hits, and the most a zoom enlarges.
    static constexpr double kLeastKeyMillimetres = 7;
    static constexpr CGFloat kLargestZoom = 2;
};
