#pragma once

#include <memory>
#include <optional>
#include <string>

#include "render/BitmapCanvas.h"

class HeadlessSway;

// A screenshot of a headless compositor's whole output, taken by grim and read with the
// program's own image decoding.
class WaylandScreenshot {
public:
    // None when grim failed or its picture could not be read. Each shot needs a path of its
    // own: the decoder keeps what it read by name.
    static std::optional<WaylandScreenshot> take(const HeadlessSway& sway, const std::string& path);

    int width() const { return canvas_->pixelWidth(); }
    int height() const { return canvas_->pixelHeight(); }
    BitmapCanvas::Pixel pixelAt(int x, int y) const { return canvas_->pixelAt(x, y); }
    // Whether the pixel has the colour, whatever its alpha.
    bool same(int x, int y, const BitmapCanvas::Pixel& other) const;

private:
    std::shared_ptr<BitmapCanvas> canvas_;
};
