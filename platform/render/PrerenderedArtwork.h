#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/PrerenderedImageSource.h"

// The artwork pack (ArtworkPackFormat) as read from its file: for each SVG file it was made
// from, the pictures rendered at build time. The whole file is checked when it is opened, so
// that a damaged pack is refused at once with one line, and never read past its end.
class PrerenderedArtwork {
public:
    // None, with one line saying what is wrong in error, when the file cannot be read or is
    // not a whole artwork pack.
    static std::shared_ptr<const PrerenderedArtwork> open(const std::string& path,
                                                          std::string& error);
    // The same, from the pack's bytes.
    static std::shared_ptr<const PrerenderedArtwork> parse(const std::string& bytes,
                                                           std::string& error);

    // The picture of the SVG file of this name (Star.svg) whose bytes have this digest
    // (ArtworkPackFormat::digestOf); none when the pack was not made from that file.
    std::shared_ptr<PrerenderedImageSource> imageFor(const std::string& fileName,
                                                     const std::string& digest) const;
    std::size_t imageCount() const { return images_.size(); }

private:
    struct Image {
        std::string digest;
        CGSize size;
        // In increasing scale.
        std::shared_ptr<const PrerenderedImageSource::Pictures> pictures;
    };
    std::map<std::string, Image> images_;
};
