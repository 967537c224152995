#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/PrerenderedImageSource.h"

// The artwork pack (ArtworkPackFormat) as read from its file: for each SVG file it was made
// from, the pictures rendered at build time. The whole file is checked when it is opened (its
// size before it is read, its checksum, its structure, and each picture's size in pixels
// against its image's points before anything decodes it), so that a damaged pack is refused
// at once and whole with one line, never read past its end and never made to allocate what
// its pictures merely claim.
class PrerenderedArtwork {
public:
    // Told, once for the pack, why it is refused after it was opened: one of its pictures
    // did not decode when it was first drawn (PrerenderedImageSource::PackState).
    using Refusal = std::function<void(const std::string& reason)>;

    // None, with one line saying what is wrong in error, when the file cannot be read, is
    // no regular file, is larger than a pack may be or is not a whole artwork pack. The file
    // is opened without waiting, so that a named pipe in its place holds nothing up.
    static std::shared_ptr<const PrerenderedArtwork> open(const std::string& path,
                                                          std::string& error, Refusal refusal = {});
    // The same, from the pack's bytes.
    static std::shared_ptr<const PrerenderedArtwork> parse(const std::string& bytes,
                                                           std::string& error,
                                                           Refusal refusal = {});

    // The picture of the SVG file of this name (Star.svg) whose bytes have this digest
    // (ArtworkPackFormat::digestOf); none when the pack was not made from that file.
    std::shared_ptr<PrerenderedImageSource> imageFor(const std::string& fileName,
                                                     const std::string& digest) const;
    std::size_t imageCount() const { return images_.size(); }
    // Every image the pack holds, in the order of their files' names (the fuzz target
    // draws them all).
    std::vector<std::shared_ptr<PrerenderedImageSource>> allImages() const;
    // Whether a picture refused the pack as it was drawn.
    bool refused() const { return state_->refused; }

private:
    struct Image {
        std::string digest;
        CGSize size;
        // In increasing scale.
        std::shared_ptr<const PrerenderedImageSource::Pictures> pictures;
    };

    PrerenderedArtwork();
    std::shared_ptr<PrerenderedImageSource> sourceFor(const std::string& name,
                                                      const Image& image) const;

    std::map<std::string, Image> images_;
    std::shared_ptr<PrerenderedImageSource::PackState> state_;
};
