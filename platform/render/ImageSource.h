#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/DecodedImage.h"
#include "drawing/UIEdgeInsets.h"
#include "foundation/CGGeometry.h"
#include "render/CairoHandles.h"

// What an image is drawn from: a vector drawing or a bitmap. Images are drawn through
// rasterisations at the pixel size that they cover on the target, made once and kept, so
// that a keyboard full of keys redraws without parsing or rendering its artwork again.
// It is the decoded image that the toolkit's images hold.
//
// The rasterisations kept are bounded for all images together (kKeptBytes), since a
// keyboard draws dozens of images, each at a few sizes (keys of several widths, the
// snapshots of a dragged key as it is lifted), and a bound for each image alone lets them
// all together grow with every size ever drawn. The one each image drew last is always
// kept: it is the one the next frame most likely draws again.
struct ImageSource : DecodedImage {
    // The bytes of pixels kept by all images together, besides the last one each drew.
    static constexpr std::size_t kKeptBytes = 2 * 1024 * 1024;

    ImageSource();
    ~ImageSource() override;
    ImageSource(const ImageSource&) = delete;
    ImageSource& operator=(const ImageSource&) = delete;

    // Draws the whole image at its size in points with its top left corner at the origin
    // of the context's user space.
    virtual void render(_cairo* cairo) const = 0;
    // The pixels of a bitmap image, none for a vector drawing.
    virtual _cairo_surface* bitmap() const { return nullptr; }

    // The image stretched over a target of pointSize points that covers width x height
    // pixels. Cap insets (in points) keep their part of the image unstretched: the corners
    // keep their size in points on the target, and shrink only where the target is too
    // small to hold them; only the middle stretches.
    CairoSurfacePtr rasterization(int width, int height, CGSize pointSize,
                                  UIEdgeInsets capInsets) const;
    std::size_t cachedRasterizationCount() const { return rasterizations_.size(); }
    // The bytes of pixels that the kept rasterisations hold.
    std::size_t cachedRasterizationBytes() const;
    // The same, over all images.
    static std::size_t allCachedRasterizationBytes();

private:
    // Where the image is cut, in its points, and where the cuts land on the target, in
    // whole pixels so that neighbouring slices meet without a seam.
    struct Slicing {
        int width = 0;
        int height = 0;
        UIEdgeInsets source;
        int top = 0, left = 0, bottom = 0, right = 0;
        bool operator==(const Slicing&) const = default;
    };
    struct Rasterization {
        Slicing slicing;
        CairoSurfacePtr surface;
        std::uint64_t lastUse = 0;
    };

    Slicing slicingFor(int width, int height, CGSize pointSize, UIEdgeInsets capInsets) const;
    CairoSurfacePtr rasterize(const Slicing& slicing) const;
    // Drops rasterisations used longest ago, of any image, until newBytes more fit in
    // kKeptBytes or only the last one each image drew is left; the maker is about to keep
    // a new last one, so all it has are spare.
    static void makeRoomFor(std::size_t newBytes, const ImageSource& maker);
    // This image's rasterisation used longest ago, when it has one besides its last (or
    // any, when all are spare).
    std::vector<Rasterization>::iterator oldestSpare(bool allSpare = false) const;

    mutable std::vector<Rasterization> rasterizations_;
};
