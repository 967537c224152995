#pragma once

#include <memory>
#include <stdexcept>

#include "drawing/CGContext.h"
#include "drawing/DecodedImage.h"
#include "foundation/CGGeometry.h"

// A bitmap to draw into away from the screen, made by the drawing back end: a size in points
// at a number of pixels per point, with a context that works in points from the top left.
class OffscreenCanvas {
public:
    // Makes a canvas; an opaque one has no alpha, and what is not drawn on is black. Sizes
    // below zero count as zero; a scale that is not a positive number counts as 1.
    using Maker = std::unique_ptr<OffscreenCanvas> (*)(CGSize size, CGFloat scale, bool opaque);

    virtual ~OffscreenCanvas() = default;

    virtual CGContext& context() = 0;
    // A bitmap image of the pixels drawn so far, at the canvas's scale; later drawing does
    // not change it.
    virtual std::shared_ptr<const DecodedImage> makeImage() const = 0;
    // The image of the pixels drawn, handed over without a copy where the back end can: the
    // canvas is spent, and nothing may be drawn on it afterwards.
    virtual std::shared_ptr<const DecodedImage> takeImage() { return makeImage(); }

    // The back end installs its maker when the program starts. The slot is kept in this
    // header, so that a back end can install itself without linking the toolkit.
    static void installMaker(Maker maker) { maker_ = maker; }
    // A canvas of the installed maker; throws std::logic_error when none is installed.
    static std::unique_ptr<OffscreenCanvas> make(CGSize size, CGFloat scale, bool opaque) {
        if (maker_ == nullptr) {
            throw std::logic_error(
                "No offscreen canvas maker is installed: install the drawing back end");
        }
        return maker_(size, scale, opaque);
    }

private:
    static inline Maker maker_ = nullptr;
};
