#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/CGColor.h"
#include "drawing/OffscreenCanvas.h"
#include "foundation/CGGeometry.h"
#include "render/CairoContext.h"
#include "render/CairoHandles.h"

// A bitmap to draw into: a size in points at a number of pixels per point. Its context
// works in points with the origin at the top left. The pixels are 32-bit words, alpha in
// the top byte and the colour premultiplied by it (Cairo's ARGB32, a window texture's
// ARGB8888 on this machine's byte order). It is the offscreen canvas that the drawing back
// end makes for the toolkit.
class BitmapCanvas : public OffscreenCanvas {
public:
    // A colour of a pixel with the alpha taken back out, 0 to 255 each.
    struct Pixel {
        int red = 0;
        int green = 0;
        int blue = 0;
        int alpha = 0;
    };

    // An opaque canvas has no alpha: what is not drawn on is black. Sizes below zero count
    // as zero; a scale that is not a positive number counts as 1.
    BitmapCanvas(CGSize size, CGFloat scale, bool opaque = false);
    ~BitmapCanvas() override;
    BitmapCanvas(const BitmapCanvas&) = delete;
    BitmapCanvas& operator=(const BitmapCanvas&) = delete;

    CGSize size() const { return size_; }
    CGFloat scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Bytes from one row of pixels to the next.
    int stride() const;
    // The pixels, row by row, with everything drawn so far.
    const std::uint8_t* pixelData() const;

    CGContext& context() override { return context_; }

    // Makes every pixel the colour, or transparent (black when opaque) without one.
    void clear(const CGColor* color = nullptr);

    // The pixel at (x, y); transparent outside the canvas.
    Pixel pixelAt(int x, int y) const;
    // The pixel that holds a point.
    Pixel pixelAtPoint(CGPoint point) const;

    // Writes a PNG file; false, with the reason logged and in error, when it cannot.
    bool writePNG(const std::string& path, std::string* error = nullptr) const;
    // A bitmap image of the pixels drawn so far, at the canvas's scale.
    std::shared_ptr<const DecodedImage> makeImage() const override;
    // The image shares the canvas's pixels.
    std::shared_ptr<const DecodedImage> takeImage() override;

private:
    CGSize size_;
    CGFloat scale_;
    bool opaque_;
    CairoSurfacePtr surface_;
    CairoPtr cairo_;
    CairoContext context_;
};
