#pragma once

#include <cstdint>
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

    // The pictures in increasing scale, at least one; shared with the pack they came from.
    PrerenderedImageSource(CGSize size, std::shared_ptr<const Pictures> pictures);
    ~PrerenderedImageSource() override;

    CGSize size() const override { return size_; }
    // Vector-like: drawn at any size through its rasterisations.
    CGFloat scale() const override { return 1; }
    void render(_cairo* cairo) const override;

private:
    struct Decoded;
    const Decoded* pictureFor(double pixelsPerPoint) const;

    CGSize size_;
    std::shared_ptr<const Pictures> pictures_;
    mutable std::vector<Decoded> decoded_;
};
