#include "render/CairoContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "render/ImageSource.h"
#include "render/TextLayoutEngine.h"

namespace {

// Larger rasterisations than this (per side) would be mistakes, not images: a view
// scaled up enormously is drawn from a coarser rasterisation instead.
constexpr double kMaxRasterSide = 8192;

// How many device pixels a length along the user-space vector (dx, dy) covers.
double deviceLength(cairo_t* cairo, double dx, double dy) {
    cairo_user_to_device_distance(cairo, &dx, &dy);
    return std::hypot(dx, dy);
}

int pixelCount(double length) {
    // A hair of tolerance keeps 80.0000001 pixels from becoming 81.
    return static_cast<int>(std::ceil(std::clamp(length - 1e-3, 1.0, kMaxRasterSide)));
}

}  // namespace

void CairoContext::saveGState() {
    cairo_save(cairo_);
}

void CairoContext::restoreGState() {
    cairo_restore(cairo_);
}

void CairoContext::concatCTM(const CGAffineTransform& transform) {
    const cairo_matrix_t matrix{transform.a, transform.b,  transform.c,
                                transform.d, transform.tx, transform.ty};
    // A transform that collapses the plane (or is not made of numbers) cannot be drawn
    // through; Cairo would put the context in an error state for good. Drawing through it
    // shows nothing.
    const double determinant = transform.a * transform.d - transform.b * transform.c;
    if (!(std::abs(determinant) >= 1e-12) || !std::isfinite(transform.tx) ||
        !std::isfinite(transform.ty)) {
        cairo_rectangle(cairo_, 0, 0, 0, 0);
        cairo_clip(cairo_);
        return;
    }
    cairo_transform(cairo_, &matrix);
}

void CairoContext::addRoundedRect(CGRect rect, CGFloat cornerRadius) {
    rect = CGRectStandardize(rect);
    const double radius =
        std::clamp<double>(cornerRadius, 0, std::min(rect.size.width, rect.size.height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cairo_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        return;
    }
    const double left = rect.origin.x, top = rect.origin.y;
    const double right = left + rect.size.width, bottom = top + rect.size.height;
    cairo_new_sub_path(cairo_);
    cairo_arc(cairo_, right - radius, top + radius, radius, -M_PI / 2, 0);
    cairo_arc(cairo_, right - radius, bottom - radius, radius, 0, M_PI / 2);
    cairo_arc(cairo_, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cairo_, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo_);
}

void CairoContext::clipToRect(CGRect rect, CGFloat cornerRadius) {
    addRoundedRect(rect, cornerRadius);
    cairo_clip(cairo_);
}

void CairoContext::beginTransparencyLayer(CGFloat alpha) {
    layerAlphas_.push_back(std::clamp<double>(alpha, 0, 1));
    cairo_push_group(cairo_);
}

void CairoContext::endTransparencyLayer() {
    if (layerAlphas_.empty()) {
        return;
    }
    const double alpha = layerAlphas_.back();
    layerAlphas_.pop_back();
    cairo_pop_group_to_source(cairo_);
    cairo_paint_with_alpha(cairo_, alpha);
}

void CairoContext::fillRect(CGRect rect, CGFloat cornerRadius, CGColor color) {
    if (CGRectIsEmpty(rect) || color.alpha <= 0) {
        return;
    }
    cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha);
    addRoundedRect(rect, cornerRadius);
    cairo_fill(cairo_);
}

void CairoContext::drawImage(const DecodedImage& image, CGRect rect, const CGImageStyle& style) {
    rect = CGRectStandardize(rect);
    const auto* decoded = dynamic_cast<const ImageSource*>(&image);
    if (CGRectIsEmpty(rect) || decoded == nullptr) {
        return;
    }
    const ImageSource& source = *decoded;
    const double width = rect.size.width, height = rect.size.height;

    // A plain bitmap is drawn from its own pixels; anything else from a rasterisation at
    // the size that the rectangle covers on the device, so that vector images are sharp
    // at every scale and nine slices keep their caps.
    CairoSurfacePtr pixels;
    if (source.bitmap() && style.capInsets == UIEdgeInsetsZero) {
        pixels = CairoSurfaceRetain(source.bitmap());
    } else {
        const int pixelWidth = pixelCount(deviceLength(cairo_, width, 0));
        const int pixelHeight = pixelCount(deviceLength(cairo_, 0, height));
        pixels = source.rasterization(pixelWidth, pixelHeight, rect.size, style.capInsets);
    }
    const int pixelWidth = cairo_image_surface_get_width(pixels.get());
    const int pixelHeight = cairo_image_surface_get_height(pixels.get());
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        return;
    }

    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(pixels.get());
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, pixelWidth / width, pixelHeight / height);
    cairo_matrix_translate(&matrix, -rect.origin.x, -rect.origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);

    cairo_save(cairo_);
    cairo_rectangle(cairo_, rect.origin.x, rect.origin.y, width, height);
    cairo_clip(cairo_);
    if (style.isTemplate) {
        // Only the image's coverage counts: it is filled with the tint (black without one).
        const CGColor color = style.tint.value_or(CGColor{0, 0, 0, 1});
        cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha);
        cairo_mask(cairo_, pattern);
    } else {
        cairo_set_source(cairo_, pattern);
        cairo_paint(cairo_);
    }
    cairo_restore(cairo_);
    cairo_pattern_destroy(pattern);
}

void CairoContext::drawText(const std::string& text, const FontDescription& font, CGColor color,
                            CGRect rect, NSTextAlignment alignment, int numberOfLines) {
    if (text.empty() || color.alpha <= 0) {
        return;
    }
    TextLayoutEngine::shared().draw(cairo_, text, font, color, rect, alignment, numberOfLines);
}
