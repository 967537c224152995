#include "render/ImageSource.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// Enough for an image drawn at a few sizes and scales at once (keys of several widths,
// snapshots while they animate) without letting a resizing window pile up pixels.
constexpr std::size_t kMaxRasterizations = 16;

// Every image alive, for the bound over all of them, and the stamp of the last use of any
// rasterisation. Images are drawn on the main thread, but they may be made and dropped on
// others (a nib loaded off the main thread, say), hence the lock; the stamp, taken at every
// draw of an image, needs none.
struct LiveImages {
    std::mutex mutex;
    std::vector<const ImageSource*> sources;
    std::atomic<std::uint64_t> useCounter = 0;
};

LiveImages& liveImages() {
    static LiveImages* images = new LiveImages;  // never destroyed: images outlive statics
    return *images;
}

std::size_t bytesOf(_cairo_surface* surface) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(surface));
}

// The bytes kept by all the images; the caller holds the lock.
std::size_t keptBytesOf(const std::vector<const ImageSource*>& sources) {
    std::size_t bytes = 0;
    for (const ImageSource* source : sources) {
        bytes += source->cachedRasterizationBytes();
    }
    return bytes;
}

// Two insets that together would cover more than the length shrink in proportion.
void fitInsets(CGFloat& a, CGFloat& b, CGFloat length) {
    a = std::max<CGFloat>(a, 0);
    b = std::max<CGFloat>(b, 0);
    if (a + b > length) {
        const CGFloat factor = length > 0 ? length / (a + b) : 0;
        a *= factor;
        b *= factor;
    }
}

void fitPixelInsets(CGFloat a, CGFloat b, CGFloat pixelsPerPoint, int length, int& outA,
                    int& outB) {
    a *= pixelsPerPoint;
    b *= pixelsPerPoint;
    fitInsets(a, b, length);
    outA = static_cast<int>(std::lround(a));
    outB = std::min(static_cast<int>(std::lround(b)), length - outA);
}

}  // namespace

ImageSource::ImageSource() {
    LiveImages& images = liveImages();
    const std::lock_guard lock(images.mutex);
    images.sources.push_back(this);
}

ImageSource::~ImageSource() {
    LiveImages& images = liveImages();
    const std::lock_guard lock(images.mutex);
    std::erase(images.sources, this);
}

ImageSource::Slicing ImageSource::slicingFor(int width, int height, CGSize pointSize,
                                             UIEdgeInsets capInsets) const {
    Slicing slicing;
    slicing.width = width;
    slicing.height = height;
    const CGSize imageSize = size();
    slicing.source = capInsets;
    fitInsets(slicing.source.left, slicing.source.right, imageSize.width);
    fitInsets(slicing.source.top, slicing.source.bottom, imageSize.height);
    if (slicing.source == UIEdgeInsetsZero) {
        return slicing;
    }
    const CGFloat perPointX = pointSize.width > 0 ? width / pointSize.width : 0;
    const CGFloat perPointY = pointSize.height > 0 ? height / pointSize.height : 0;
    fitPixelInsets(slicing.source.left, slicing.source.right, perPointX, width, slicing.left,
                   slicing.right);
    fitPixelInsets(slicing.source.top, slicing.source.bottom, perPointY, height, slicing.top,
                   slicing.bottom);
    return slicing;
}

std::size_t ImageSource::cachedRasterizationBytes() const {
    std::size_t bytes = 0;
    for (const Rasterization& entry : rasterizations_) {
        bytes += bytesOf(entry.surface.get());
    }
    return bytes;
}

std::size_t ImageSource::allCachedRasterizationBytes() {
    LiveImages& images = liveImages();
    const std::lock_guard lock(images.mutex);
    return keptBytesOf(images.sources);
}

std::vector<ImageSource::Rasterization>::iterator ImageSource::oldestSpare(bool allSpare) const {
    if (rasterizations_.size() < (allSpare ? 1u : 2u)) {
        return rasterizations_.end();
    }
    const auto byUse = [](const Rasterization& a, const Rasterization& b) {
        return a.lastUse < b.lastUse;
    };
    // The newest is the last one drawn, which stays.
    const auto newest =
        allSpare ? rasterizations_.end()
                 : std::max_element(rasterizations_.begin(), rasterizations_.end(), byUse);
    auto oldest = rasterizations_.end();
    for (auto entry = rasterizations_.begin(); entry != rasterizations_.end(); ++entry) {
        if (entry != newest && (oldest == rasterizations_.end() || byUse(*entry, *oldest))) {
            oldest = entry;
        }
    }
    return oldest;
}

void ImageSource::makeRoomFor(std::size_t newBytes, const ImageSource& maker) {
    LiveImages& images = liveImages();
    const std::lock_guard lock(images.mutex);
    std::size_t kept = keptBytesOf(images.sources);
    while (kept + newBytes > kKeptBytes) {
        const ImageSource* owner = nullptr;
        auto oldest = std::vector<Rasterization>::iterator{};
        for (const ImageSource* source : images.sources) {
            const auto spare = source->oldestSpare(source == &maker);
            if (spare != source->rasterizations_.end() &&
                (owner == nullptr || spare->lastUse < oldest->lastUse)) {
                owner = source;
                oldest = spare;
            }
        }
        if (owner == nullptr) {
            return;
        }
        kept -= bytesOf(oldest->surface.get());
        owner->rasterizations_.erase(oldest);
    }
}

CairoSurfacePtr ImageSource::rasterization(int width, int height, CGSize pointSize,
                                           UIEdgeInsets capInsets) const {
    const Slicing slicing =
        slicingFor(std::max(width, 0), std::max(height, 0), pointSize, capInsets);
    const std::uint64_t use = ++liveImages().useCounter;
    for (Rasterization& entry : rasterizations_) {
        if (entry.slicing == slicing) {
            entry.lastUse = use;
            return CairoSurfaceRetain(entry.surface.get());
        }
    }
    CairoSurfacePtr surface = rasterize(slicing);
    if (rasterizations_.size() >= kMaxRasterizations) {
        rasterizations_.erase(oldestSpare(true));
    }
    makeRoomFor(bytesOf(surface.get()), *this);
    rasterizations_.push_back({slicing, CairoSurfaceRetain(surface.get()), use});
    return surface;
}

CairoSurfacePtr ImageSource::rasterize(const Slicing& slicing) const {
    CairoSurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, slicing.width, slicing.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return surface;
    }
    const CGSize imageSize = size();
    if (imageSize.width <= 0 || imageSize.height <= 0) {
        return surface;
    }
    const CairoPtr cairo(cairo_create(surface.get()));
    const UIEdgeInsets& source = slicing.source;
    const CGFloat sourceX[] = {0, source.left, imageSize.width - source.right, imageSize.width};
    const CGFloat sourceY[] = {0, source.top, imageSize.height - source.bottom, imageSize.height};
    const int targetX[] = {0, slicing.left, slicing.width - slicing.right, slicing.width};
    const int targetY[] = {0, slicing.top, slicing.height - slicing.bottom, slicing.height};
    // Each slice is the whole image drawn through a clip, mapped so that its part of the
    // image fills its part of the target: vector drawings stay sharp in every slice.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int x0 = targetX[column], x1 = targetX[column + 1];
            const int y0 = targetY[row], y1 = targetY[row + 1];
            const CGFloat u0 = sourceX[column], u1 = sourceX[column + 1];
            const CGFloat v0 = sourceY[row], v1 = sourceY[row + 1];
            if (x1 <= x0 || y1 <= y0 || u1 <= u0 || v1 <= v0) {
                continue;
            }
            cairo_save(cairo.get());
            cairo_rectangle(cairo.get(), x0, y0, x1 - x0, y1 - y0);
            cairo_clip(cairo.get());
            cairo_translate(cairo.get(), x0, y0);
            cairo_scale(cairo.get(), (x1 - x0) / (u1 - u0), (y1 - y0) / (v1 - v0));
            cairo_translate(cairo.get(), -u0, -v0);
            render(cairo.get());
            cairo_restore(cairo.get());
        }
    }
    cairo_surface_flush(surface.get());
    return surface;
}
