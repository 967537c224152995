#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "render/BitmapCanvas.h"

// An expected pixel colour, 0 to 255 per component, colour not premultiplied.
struct ExpectedPixel {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
};

inline constexpr ExpectedPixel kClearPixel{0, 0, 0, 0};

// Whether a pixel is the expected colour within a tolerance for antialiasing and rounding.
// A pixel that is fully transparent matches any transparent expectation, whatever colour
// its (meaningless) components have.
inline ::testing::AssertionResult PixelNear(const BitmapCanvas::Pixel& pixel,
                                            const ExpectedPixel& expected, int tolerance = 6) {
    const bool bothClear = pixel.alpha <= tolerance && expected.alpha == 0;
    const bool near = std::abs(pixel.alpha - expected.alpha) <= tolerance &&
                      std::abs(pixel.red - expected.red) <= tolerance &&
                      std::abs(pixel.green - expected.green) <= tolerance &&
                      std::abs(pixel.blue - expected.blue) <= tolerance;
    if (bothClear || near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << pixel.red << ", " << pixel.green << ", " << pixel.blue << ", "
           << pixel.alpha << ") is not within " << tolerance << " of (" << expected.red << ", "
           << expected.green << ", " << expected.blue << ", " << expected.alpha << ")";
}

// How far apart two canvases of the same pixel size are: the largest difference of any
// component of any pixel, or -1 when their sizes differ.
inline int LargestPixelDifference(const BitmapCanvas& a, const BitmapCanvas& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        return -1;
    }
    int largest = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const BitmapCanvas::Pixel p = a.pixelAt(x, y);
            const BitmapCanvas::Pixel q = b.pixelAt(x, y);
            largest = std::max({largest, std::abs(p.alpha - q.alpha),
                                // Colours of nearly transparent pixels are too coarse to count.
                                p.alpha > 16 || q.alpha > 16 ? std::abs(p.red - q.red) : 0,
                                p.alpha > 16 || q.alpha > 16 ? std::abs(p.green - q.green) : 0,
                                p.alpha > 16 || q.alpha > 16 ? std::abs(p.blue - q.blue) : 0});
        }
    }
    return largest;
}
