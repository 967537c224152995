/*
 * Builds a pack body one image at a time. add reads an SVG file, renders it with Cairo at each
 * scale in kScales, then appends one encoded entry to images_ and counts it in count_. bytes puts
 * the image count in front of the entries and passes the result to packOf for the header. The
 * entry is built in a local string and appended only after every scale has rendered, so a failed
 * add leaves images_ and count_ unchanged.
 */
#include "render/ArtworkPackWriter.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "render/ArtworkPackFormat.h"
#include "render/SvgImageSource.h"

namespace {

// Writes the value little-endian, one byte per byte of the type; a uint16_t name length of 9
// becomes 09 00.
template <typename Integer>
void appendInteger(std::string& out, Integer value) {
    for (std::size_t i = 0; i < sizeof(Integer); ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// Cairo's PNG writer calls this once per chunk of output; closure is the std::string that collects
// the chunks.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The picture of the image at a scale, as PNG bytes; empty when Cairo failed.
std::string renderPng(const SvgImageSource& image, int scale) {
    // Pixel sides round up, so a side of 10.3 points at scale 3 is 30.9, which becomes 31 pixels.
    const int width = static_cast<int>(std::ceil(image.size().width * scale));
    const int height = static_cast<int>(std::ceil(image.size().height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, scale, scale);
    image.render(cairo);
    cairo_destroy(cairo);
    std::string png;
    if (cairo_surface_write_to_png_stream(surface, &appendPng, &png) != CAIRO_STATUS_SUCCESS) {
        png.clear();
    }
    cairo_surface_destroy(surface);
    return png;
}

// Sizes are stored as rounded thousandths of a point: 12.3456 points becomes 12346.
std::uint32_t sizeUnits(CGFloat points) {
    return static_cast<std::uint32_t>(std::lround(points * ArtworkPackFormat::kSizeUnitsPerPoint));
}

}  // namespace

bool ArtworkPackWriter::add(const std::string& path, std::string& error) {
    namespace Format = ArtworkPackFormat;
    std::ifstream file(path, std::ios::binary);
    // The digest comes from these raw bytes, which are read separately from the parse below.
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto image = SvgImageSource::load(path, error);
    if (!image) {
        return false;
    }
    if (image->size().width > Format::kMaxPoints || image->size().height > Format::kMaxPoints) {
        // The program would refuse the whole pack for it.
        error = "it is larger than the " + std::to_string(static_cast<int>(Format::kMaxPoints)) +
                " points an image of the pack may be";
        return false;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    std::string entry;
    appendInteger(entry, static_cast<std::uint16_t>(name.size()));
    entry += name;
    entry += Format::digestOf(bytes);
    appendInteger(entry, sizeUnits(image->size().width));
    appendInteger(entry, sizeUnits(image->size().height));
    // The count written here equals the number of pictures the loop appends, one per scale.
    appendInteger(entry, static_cast<std::uint8_t>(std::size(Format::kScales)));
    for (const std::uint8_t scale : Format::kScales) {
        const std::string png = renderPng(*image, scale);
        if (png.empty()) {
            error = "cannot render it at scale " + std::to_string(scale);
            return false;
        }
        appendInteger(entry, scale);
        appendInteger(entry, static_cast<std::uint32_t>(png.size()));
        entry += png;
    }
    images_ += entry;
    ++count_;
    return true;
}

std::string ArtworkPackWriter::bytes() const {
    std::string body;
    appendInteger(body, static_cast<std::uint32_t>(count_));
    return ArtworkPackFormat::packOf(body + images_);
}
