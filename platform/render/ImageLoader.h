#pragma once

#include <memory>
#include <string>

#include "render/ImageSource.h"
#include "uikit/ImageDecoder.h"

// Reads image files (SVG or PNG, told apart by their content) and keeps what it read by
// path, so that an image used in many places is parsed once. A file that changes on disk
// is read again. It is the image decoder that the drawing back end installs.
class ImageLoader : public ImageDecoder {
public:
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

    void clearCache();
    std::size_t cachedSourceCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
