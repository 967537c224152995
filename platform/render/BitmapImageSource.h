#pragma once

#include <memory>
#include <string>

#include "render/ImageSource.h"

// A bitmap image: pixels (Cairo's premultiplied ARGB) with a number of pixels per point.
class BitmapImageSource : public ImageSource {
public:
    // A PNG file at one pixel per point; none, with the reason in error, when it cannot be
    // read.
    static std::shared_ptr<BitmapImageSource> loadPNG(const std::string& path, std::string& error);

    // Takes over an image surface.
    BitmapImageSource(CairoSurfacePtr surface, CGFloat scale);

    CGSize size() const override;
    CGFloat scale() const override { return scale_; }
    void render(_cairo* cairo) const override;
    _cairo_surface* bitmap() const override { return surface_.get(); }

private:
    CairoSurfacePtr surface_;
    CGFloat scale_;
};
