/*
 * Holds a bitmap canvas as a Cairo image surface whose context is scaled, so callers draw in
 * points. The constructor corrects the size and scale before makeSurface uses them. Each
 * initializer relies on the members declared before it. Every pixel reader flushes the surface
 * first so drawing still pending in Cairo is included. takeImage shares the surface with the
 * image, while makeImage paints a copy.
 */
#include "render/BitmapCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "foundation/NSLog.h"
#include "render/BitmapImageSource.h"

namespace {

CGFloat validScale(CGFloat scale) {
    if (std::isfinite(scale) && scale > 0) {
        return scale;
    }
    NSLog("A canvas scale of %.2f is not a positive number; drawing at 1", {scale});
    return 1;
}

CGFloat validLength(CGFloat length) {
    return std::isfinite(length) && length > 0 ? length : 0;
}

int pixelLength(CGFloat points, CGFloat scale) {
    // Fractions of a pixel round up, so that nothing drawn inside the size is cut off;
    // a hair of tolerance keeps 40 * 1.1 from becoming 45 pixels.
    return static_cast<int>(std::ceil(points * scale - 1e-6));
}

// RGB24 leaves the top byte unused, which is why pixelAt counts an opaque canvas's alpha as 255.
// If Cairo cannot make the surface, its error surface is replaced by an empty ARGB32 one, so the
// canvas still has a surface of zero pixels.
CairoSurfacePtr makeSurface(CGSize size, CGFloat scale, bool opaque) {
    CairoSurfacePtr surface(cairo_image_surface_create(
        opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixelLength(size.width, scale),
        pixelLength(size.height, scale)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        NSLog("Cannot make a canvas of %.1f x %.1f points at scale %.2f: %@",
              {size.width, size.height, scale,
               std::string(cairo_status_to_string(cairo_surface_status(surface.get())))});
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    }
    return surface;
}

// Removes the premultiplication with rounding: a component of 64 at alpha 128 gives (64 * 255 +
// 64) / 128 = 128. Zero alpha gives 0 instead of dividing by zero.
int unpremultiply(std::uint32_t component, std::uint32_t alpha) {
    return alpha == 0 ? 0 : static_cast<int>((component * 255 + alpha / 2) / alpha);
}

}  // namespace

BitmapCanvas::BitmapCanvas(CGSize size, CGFloat scale, bool opaque)
    : size_{validLength(size.width), validLength(size.height)},
      scale_(validScale(scale)),
      opaque_(opaque),
      surface_(makeSurface(size_, scale_, opaque)),
      cairo_(cairo_create(surface_.get())),
      context_(cairo_.get()) {
    // The scale is set after cairo_create so user space is in points; at scale 2, a 10-point line
    // covers 20 pixels.
    cairo_scale(cairo_.get(), scale_, scale_);
}

BitmapCanvas::~BitmapCanvas() = default;

int BitmapCanvas::pixelWidth() const {
    return cairo_image_surface_get_width(surface_.get());
}

int BitmapCanvas::pixelHeight() const {
    return cairo_image_surface_get_height(surface_.get());
}

int BitmapCanvas::stride() const {
    return cairo_image_surface_get_stride(surface_.get());
}

const std::uint8_t* BitmapCanvas::pixelData() const {
    cairo_surface_flush(surface_.get());
    return cairo_image_surface_get_data(surface_.get());
}

void BitmapCanvas::clear(const CGColor* color) {
    cairo_t* cairo = cairo_.get();
    // The save and restore keep the reset clip and the SOURCE operator out of later drawing.
    // SOURCE replaces pixels, alpha included, instead of blending over them.
    cairo_save(cairo);
    cairo_reset_clip(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    if (color) {
        cairo_set_source_rgba(cairo, color->red, color->green, color->blue, color->alpha);
    } else {
        cairo_set_source_rgba(cairo, 0, 0, 0, opaque_ ? 1 : 0);
    }
    cairo_paint(cairo);
    cairo_restore(cairo);
}

BitmapCanvas::Pixel BitmapCanvas::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        return {};
    }
    const std::uint8_t* row = pixelData() + static_cast<std::ptrdiff_t>(y) * stride();
    // The pixel is read as a native 32-bit word, so the channel shifts match Cairo's layout
    // whatever the byte order.
    const std::uint32_t word = reinterpret_cast<const std::uint32_t*>(row)[x];
    const std::uint32_t alpha = opaque_ ? 255 : word >> 24;
    return {unpremultiply((word >> 16) & 0xff, alpha), unpremultiply((word >> 8) & 0xff, alpha),
            unpremultiply(word & 0xff, alpha), static_cast<int>(alpha)};
}

BitmapCanvas::Pixel BitmapCanvas::pixelAtPoint(CGPoint point) const {
    // Floors instead of rounding: x = 2.7 at scale 1 falls in pixel 2.
    return pixelAt(static_cast<int>(std::floor(point.x * scale_)),
                   static_cast<int>(std::floor(point.y * scale_)));
}

bool BitmapCanvas::writePNG(const std::string& path, std::string* error) const {
    cairo_surface_flush(surface_.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface_.get(), path.c_str());
    if (status == CAIRO_STATUS_SUCCESS) {
        return true;
    }
    const std::string reason = cairo_status_to_string(status);
    NSLog("Cannot write the PNG file %@: %@", {path, reason});
    if (error) {
        *error = reason;
    }
    return false;
}

std::shared_ptr<const DecodedImage> BitmapCanvas::takeImage() {
    cairo_surface_flush(surface_.get());
    // The image takes a second reference to the same surface, so later drawing on the canvas also
    // changes the image.
    return std::make_shared<BitmapImageSource>(CairoSurfaceRetain(surface_.get()), scale_);
}

std::shared_ptr<const DecodedImage> BitmapCanvas::makeImage() const {
    cairo_surface_flush(surface_.get());
    // A SOURCE paint into a new surface of the same format and pixel size copies the pixels, so
    // the image no longer follows the canvas.
    CairoSurfacePtr copy(cairo_image_surface_create(cairo_image_surface_get_format(surface_.get()),
                                                    pixelWidth(), pixelHeight()));
    const CairoPtr cairo(cairo_create(copy.get()));
    cairo_set_source_surface(cairo.get(), surface_.get(), 0, 0);
    cairo_set_operator(cairo.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo.get());
    cairo_surface_flush(copy.get());
    return std::make_shared<BitmapImageSource>(std::move(copy), scale_);
}
