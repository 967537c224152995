/*
 * Pure arithmetic for a layer-surface keyboard's sizes and zoom: each function depends only on its
 * arguments, and lengths are clamped to kLargestSide so that a stray value from a compositor stays
 * in int range.
 */
#include "window/LayerPanelGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A screen narrower than this is no screen a keyboard is shown on: a size that small is a
// placeholder (some outputs tell 1 mm, or their aspect ratio in centimetres).
constexpr int kLeastBelievableMillimetres = 20;

// Buffers beyond this many pixels a side are refused by compositors anyway; the bound keeps
// the arithmetic of a stray size in range.
constexpr int kLargestSide = 1 << 14;

int wholeLength(CGFloat length) {
    // Written negated so that NaN, zero, negative and sub-pixel lengths all become 1; 799.5 points
    // rounds to 800.
    if (!(length >= 1)) {
        return 1;
    }
    return static_cast<int>(std::min<CGFloat>(std::lround(length), kLargestSide));
}

}  // namespace

LayerPanelGeometry::Size LayerPanelGeometry::surfaceSize(CGSize points) {
    return {wholeLength(points.width), wholeLength(points.height)};
}

int LayerPanelGeometry::bufferScale(const std::vector<int>& outputScales, CGFloat leastScale) {
    int scale = 1;
    for (const int output : outputScales) {
        // Output scales are capped at 8 and a least scale above 8 is ignored: outputs {1, 2} with
        // a least scale of 2.5 give 3.
        scale = std::max(scale, std::min(output, 8));
    }
    if (leastScale > scale && leastScale <= 8) {
        scale = static_cast<int>(std::ceil(leastScale));
    }
    return scale;
}

LayerPanelGeometry::Size LayerPanelGeometry::bufferSize(Size surface, int scale) {
    return {surface.width * scale, surface.height * scale};
}

LayerPanelGeometry::Size LayerPanelGeometry::configured(Size current, std::uint32_t width,
                                                        std::uint32_t height) {
    const auto side = [](std::uint32_t given, int kept) {
        // Zero keeps the current side; a given side is capped before it narrows to int.
        return given == 0 ? kept : static_cast<int>(std::min<std::uint32_t>(given, kLargestSide));
    };
    return {side(width, current.width), side(height, current.height)};
}

int LayerPanelGeometry::logicalWidth(const Output& output) {
    if (output.logicalWidth > 0) {
        return std::min(output.logicalWidth, kLargestSide);
    }
    const bool turned = output.transform % 2 == 1;
    const int pixels = turned ? output.modeHeight : output.modeWidth;
    if (pixels <= 0) {
        return 0;
    }
    // A 2160-pixel mode at scale 2 gives 1080; a scale of zero or less counts as 1.
    return std::min(pixels / std::max(1, output.scale), kLargestSide);
}

int LayerPanelGeometry::fittedWidth(int keyboardWidth, const std::vector<int>& outputWidths) {
    int width = keyboardWidth;
    for (const int output : outputWidths) {
        if (output > 0) {
            width = std::min(width, output);
        }
    }
    // Output widths of zero or less are skipped, and the result is at least 1.
    return std::max(1, width);
}

double LayerPanelGeometry::millimetresPerPixel(const Output& output) {
    const bool turned = output.transform % 2 == 1;
    // Taken across the turned output, to match logicalWidth, which turns the mode the same way.
    const int millimetres = turned ? output.physicalHeight : output.physicalWidth;
    const int pixels = logicalWidth(output);
    if (millimetres < kLeastBelievableMillimetres || pixels <= 0) {
        return 0;
    }
    return static_cast<double>(millimetres) / pixels;
}

CGFloat LayerPanelGeometry::zoom(CGFloat keyWidth, const std::vector<double>& millimetresPerPixel) {
    CGFloat zoom = 1;
    for (const double millimetres : millimetresPerPixel) {
        if (millimetres > 0 && keyWidth > 0) {
            // Only outputs that would make keys narrower than 7 mm raise the zoom: a 40-point key
            // at 0.15 mm per pixel is 6 mm, giving 7/6 ≈ 1.17; at 0.19 it is 7.6 mm and the zoom
            // stays 1.
            zoom = std::max(zoom, kLeastKeyMillimetres / (keyWidth * millimetres));
        }
    }
    return std::min(zoom, kLargestZoom);
}
