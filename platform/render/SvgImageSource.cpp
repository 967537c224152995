/*
 * Parses an SVG file once with librsvg, then keeps the handle and the document's size in points.
 * Each draw renders the whole document into that size, and the caller's transform does any
 * scaling.
 */
#include "render/SvgImageSource.h"

#include <librsvg/rsvg.h>

#include "foundation/NSLog.h"

std::shared_ptr<SvgImageSource> SvgImageSource::load(const std::string& path, std::string& error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (!handle) {
        // The message is copied into error before the GError is freed.
        error = gerror ? gerror->message : "not an SVG file";
        g_clear_error(&gerror);
        return nullptr;
    }
    gdouble width = 0;
    gdouble height = 0;
    // The negated comparisons also reject a size that is not a number.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || !(width > 0) ||
        !(height > 0)) {
        // Without absolute width and height attributes, the view box gives the size.
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr,
                                             &hasViewBox, &viewBox);
        if (!hasViewBox || !(viewBox.width > 0) || !(viewBox.height > 0)) {
            // No SvgImageSource owns the handle yet, so it is released here.
            g_object_unref(handle);
            error = "the SVG document has neither a size nor a view box";
            return nullptr;
        }
        width = viewBox.width;
        height = viewBox.height;
    }
    return std::make_shared<SvgImageSource>(handle, CGSizeMake(width, height));
}

// Takes over the handle's reference, which the destructor releases.
SvgImageSource::SvgImageSource(RsvgHandle* handle, CGSize size) : handle_(handle), size_(size) {}

SvgImageSource::~SvgImageSource() {
    g_object_unref(handle_);
}

void SvgImageSource::render(cairo_t* cairo) const {
    // The viewport is the document's own size, so its aspect ratio never changes here;
    // stretching is done by the caller's transform.
    const RsvgRectangle viewport{0, 0, size_.width, size_.height};
    GError* error = nullptr;
    // A failed render is only logged; the caller is not told.
    if (!rsvg_handle_render_document(handle_, cairo, &viewport, &error)) {
        NSLog("Cannot draw an SVG image: %@", {std::string(error ? error->message : "unknown")});
        g_clear_error(&error);
    }
}
