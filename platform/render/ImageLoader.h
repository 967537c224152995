#pragma once

#include <functional>
#include <memory>
#include <string>

#include "drawing/ImageDecoder.h"
#include "render/ImageSource.h"

class PrerenderedArtwork;

// Reads image files (SVG or PNG, told apart by their content) and keeps what it read by
// path, so that an image used in many places is parsed once. A file that changes on disk
// is read again. It is the image decoder that the drawing back end installs.
//
// An SVG file is drawn from the artwork pack's pictures when the pack was made from that
// very file, and otherwise by the SVG reader, when one is installed. The program installs
// none: its artwork comes rendered from the build, so the SVG renderer and the libraries it
// brings are never loaded. Tests and build tools that read any SVG install one
// (render/SvgReader.h). What the pack cannot draw then is refused, or drawn blank
// (ArtworkFallback), which lets the program still load its views with a damaged pack.
class ImageLoader : public ImageDecoder {
public:
    // Reads an SVG file; none, with the reason in error, when it cannot.
    using SvgReader =
        std::function<std::shared_ptr<ImageSource>(const std::string& path, std::string& error)>;

    // What becomes of an SVG file that neither the pack nor an SVG reader draws: it is
    // refused (the image is missing), or drawn as nothing at the size it declares
    // (BlankArtwork), so that the views that show it still load.
    enum class ArtworkFallback { Refuse, DrawBlank };
    // Why the artwork is not drawn from the pack: the pack cannot be used at all (it cannot
    // be read, is damaged, or a picture did not decode when it was first drawn), or, drawn
    // blank, it was not made from the file.
    enum class ArtworkProblem { PackRefused, FileNotInPack };
    // Told the problem and its one-line detail (the reason, or the file's name).
    using ArtworkReport = std::function<void(ArtworkProblem problem, const std::string& detail)>;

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
    // an empty path uses none. A pack that cannot be used is refused whole and not read
    // again.
    void setArtworkPackPath(const std::string& path);
    void setArtworkFallback(ArtworkFallback fallback);
    // Told of each problem with a pack once, however many images it touches, so that a
    // damaged pack costs one line and not one for each image. Without a report the loader
    // logs the line itself.
    void setArtworkReport(ArtworkReport report);
    // Whether the pack is open (tests).
    bool artworkPackOpened() const;

    void clearCache();
    std::size_t cachedSourceCount() const;

private:
    struct ArtworkTeller;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
