#include "render/PrerenderedImageSource.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/ErrorText.h"
#include "render/ArtworkPackFormat.h"

struct PrerenderedImageSource::Decoded {
    std::uint8_t scale = 1;
    CairoSurfacePtr surface;
};

namespace {

struct PngReading {
    const std::string* bytes;
    std::size_t offset = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reading = static_cast<PngReading*>(closure);
    if (reading->bytes->size() - reading->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reading->bytes->data() + reading->offset, length);
    reading->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PrerenderedImageSource::PrerenderedImageSource(std::string name, CGSize size,
                                               std::shared_ptr<const Pictures> pictures,
                                               std::shared_ptr<PackState> pack)
    : name_(std::move(name)),
      size_(size),
      pictures_(std::move(pictures)),
      pack_(pack ? std::move(pack) : std::make_shared<PackState>()) {}

PrerenderedImageSource::~PrerenderedImageSource() = default;

const PrerenderedImageSource::Decoded* PrerenderedImageSource::pictureFor(
    double pixelsPerPoint) const {
    if (!pictures_ || pictures_->empty() || pack_->refused) {
        return nullptr;
    }
    // A hair under a scale still counts as that scale: transforms carry rounding.
    const auto fits = std::find_if(pictures_->begin(), pictures_->end(), [&](const Picture& p) {
        return p.scale + 1e-6 >= pixelsPerPoint;
    });
    const Picture& picture = fits != pictures_->end() ? *fits : pictures_->back();
    for (const Decoded& decoded : decoded_) {
        if (decoded.scale == picture.scale) {
            return &decoded;
        }
    }
    // The pack was read with the picture's size held to the image's points at its scale, so
    // the decoder allocates no more than that. Cairo calls every failure of libpng "out of
    // memory", which would mislead; the reason names the picture instead.
    PngReading reading{&picture.png};
    CairoSurfacePtr surface(cairo_image_surface_create_from_png_stream(&readPng, &reading));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        pack_->refused = true;
        decoded_.clear();
        if (pack_->refusal) {
            pack_->refusal("its picture of " +
                           ErrorText::quoted(name_, ArtworkPackFormat::kQuotedNameLimit) +
                           " at scale " + std::to_string(picture.scale) + " does not decode");
        }
        return nullptr;
    }
    decoded_.push_back({picture.scale, std::move(surface)});
    return &decoded_.back();
}

void PrerenderedImageSource::render(cairo_t* cairo) const {
    double dx = 1;
    double dy = 0;
    cairo_user_to_device_distance(cairo, &dx, &dy);
    double ex = 0;
    double ey = 1;
    cairo_user_to_device_distance(cairo, &ex, &ey);
    const double pixelsPerPoint = std::max(std::hypot(dx, dy), std::hypot(ex, ey));
    const Decoded* picture = pictureFor(pixelsPerPoint);
    if (picture == nullptr) {
        return;
    }
    cairo_surface_t* surface = picture->surface.get();
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_save(cairo);
    // The picture covers the image's size in points, whatever rounding made its pixels.
    cairo_scale(cairo, size_.width / width, size_.height / height);
    cairo_set_source_surface(cairo, surface, 0, 0);
    // Padding keeps the edge pixels from fading into transparency where a slice of the
    // picture is stretched or lands between pixels.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_rectangle(cairo, 0, 0, width, height);
    cairo_fill(cairo);
    cairo_restore(cairo);
}
