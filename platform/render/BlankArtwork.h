#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "render/ImageSource.h"

// A piece of SVG artwork drawn as nothing, at the size its file declares: what stands in for
// artwork that the artwork pack cannot draw (a damaged pack, or one not made from that file)
// where no SVG renderer is loaded (see ImageLoader). The views that show it keep their
// layout and load; the key is drawn without its picture.
class BlankArtwork : public ImageSource {
public:
    // None, with the reason in error, unless the file's root svg element declares its width
    // and height in plain numbers or pixels, as the artwork's files do
    // (resources/images/README.md). Only the file's head is looked at.
    static std::shared_ptr<BlankArtwork> forSvg(std::string_view svg, std::string& error);

    explicit BlankArtwork(CGSize size) : size_(size) {}

    CGSize size() const override { return size_; }
    CGFloat scale() const override { return 1; }
    void render(_cairo*) const override {}

private:
    CGSize size_;
};
