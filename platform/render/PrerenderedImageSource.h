#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/ImageSource.h"

// A piece of artwork drawn from pictures rendered at build time, one for each of a few
// drawing scales, in place of its vector drawing: each draw takes the picture of the
// smallest scale that is at least the target's, so that at those scales the pixels are the
// renderer's own. The pictures stay PNG bytes until a scale is first drawn.
class PrerenderedImageSource : public ImageSource {
public:
    struct Picture {
        std::uint8_t scale = 1;
        std::string png;
    };

    using Pictures = std::vector<Picture>;

    // What the images of one pack share. The pack's pictures were checked when it was read,
    // but only decoding finds every fault; a picture that does not decode refuses the whole
    // pack then, told once, and none of its images draws from then on, so that the artwork
    // never shows half from a damaged pack.
    struct PackState {
        bool refused = false;
        // Told the reason, one line, when a picture refuses the pack.
        std::function<void(const std::string& reason)> refusal;
    };

    // The pictures in increasing scale, at least one; shared with the pack they came from,
    // whose file's name for this image (Star.svg) goes into the reason of a refusal.
    PrerenderedImageSource(std::string name, CGSize size, std::shared_ptr<const Pictures> pictures,
                           std::shared_ptr<PackState> pack);
    ~PrerenderedImageSource() override;

    CGSize size() const override { return size_; }
    // Vector-like: drawn at any size through its rasterisations.
    CGFloat scale() const override { return 1; }
    void render(_cairo* cairo) const override;

private:
    struct Decoded;
    const Decoded* pictureFor(double pixelsPerPoint) const;

    std::string name_;
    CGSize size_;
    std::shared_ptr<const Pictures> pictures_;
    std::shared_ptr<PackState> pack_;
    mutable std::vector<Decoded> decoded_;
};
