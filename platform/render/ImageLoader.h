#pragma once

#include <memory>
#include <string>

#include "render/ImageSource.h"

// Reads image files (SVG or PNG, told apart by their content) and keeps what it read by
// path, so that an image used in many places is parsed once. A file that changes on disk
// is read again.
class ImageLoader {
public:
    ImageLoader();
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    static ImageLoader& shared();

    // None, with the reason in error, when the file is missing or cannot be read as an
    // image.
    std::shared_ptr<const ImageSource> load(const std::string& path, std::string& error);

    void clearCache();
    std::size_t cachedSourceCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
