/*
 * Wraps a Cairo image surface as an image whose point size is its pixel size divided by its scale.
 * render scales the context down by that factor, so the surface's pixels fill that point size.
 */
#include "render/BitmapImageSource.h"

#include <cairo.h>

std::shared_ptr<BitmapImageSource> BitmapImageSource::loadPNG(const std::string& path,
                                                              std::string& error) {
    CairoSurfacePtr surface(cairo_image_surface_create_from_png(path.c_str()));
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return nullptr;
    }
    // A 64 by 32 pixel PNG becomes a 64 by 32 point image.
    return std::make_shared<BitmapImageSource>(std::move(surface), 1);
}

BitmapImageSource::BitmapImageSource(CairoSurfacePtr surface, CGFloat scale)
    : surface_(std::move(surface)), scale_(scale > 0 ? scale : 1) {}

CGSize BitmapImageSource::size() const {
    return CGSizeMake(cairo_image_surface_get_width(surface_.get()) / scale_,
                      cairo_image_surface_get_height(surface_.get()) / scale_);
}

void BitmapImageSource::render(cairo_t* cairo) const {
    cairo_save(cairo);
    // Shrinking by 1/scale_ lets the rectangle below be given in pixels: at scale 2, 100 pixels
    // fill 50 points.
    cairo_scale(cairo, 1 / scale_, 1 / scale_);
    cairo_set_source_surface(cairo, surface_.get(), 0, 0);
    // Padding keeps the image's edge pixels from fading into transparency when the
    // image is stretched or lands between pixels.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_rectangle(cairo, 0, 0, cairo_image_surface_get_width(surface_.get()),
                    cairo_image_surface_get_height(surface_.get()));
    cairo_fill(cairo);
    cairo_restore(cairo);
}
