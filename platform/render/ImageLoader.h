#pragma once

#include <functional>
#include <memory>
#include <string>

#include "render/ImageSource.h"
#include "uikit/ImageDecoder.h"

class PrerenderedArtwork;

// Reads image files (SVG or PNG, told apart by their content) and keeps what it read by
// path, so that an image used in many places is parsed once. A file that changes on disk
// is read again. It is the image decoder that the drawing back end installs.
//
// An SVG file is drawn from the artwork pack's pictures when the pack was made from that
// very file, and otherwise by the SVG reader, when one is installed. The program installs
// none: its artwork comes rendered from the build, so the SVG renderer and the libraries it
// brings are never loaded. Tests and build tools that read any SVG install one
// (render/SvgReader.h).
class ImageLoader : public ImageDecoder {
public:
    // Reads an SVG file; none, with the reason in error, when it cannot.
    using SvgReader =
        std::function<std::shared_ptr<ImageSource>(const std::string& path, std::string& error)>;

    ImageLoader();
    ~ImageLoader() override;
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    static ImageLoader& shared();

    // None, with the reason in error, when the file is missing or cannot be read as an
    // image.
    std::shared_ptr<const ImageSource> load(const std::string& path, std::string& error);
    std::shared_ptr<const DecodedImage> decodeFile(const std::string& path,
                                                   std::string& error) override;

    // For every loader.
    static void installSvgReader(SvgReader reader);

    // The artwork pack to draw SVG files from, opened when the first SVG file is loaded;
    // an empty path uses none. A pack that cannot be read is reported once and not used.
    void setArtworkPackPath(const std::string& path);
    // Whether the pack is open (tests).
    bool artworkPackOpened() const;

    void clearCache();
    std::size_t cachedSourceCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
