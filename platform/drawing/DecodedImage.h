#pragma once

#include "foundation/CGGeometry.h"

// The pixels or the vector drawing behind an image, as the drawing back end decoded it. The
// toolkit holds it and hands it back to the back end's contexts to draw; only the back end
// knows what is inside.
class DecodedImage {
public:
    DecodedImage() = default;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    virtual ~DecodedImage() = default;

    // The size in points.
    virtual CGSize size() const = 0;
    // Pixels per point of a bitmap; 1 for a vector drawing.
    virtual CGFloat scale() const = 0;
};
