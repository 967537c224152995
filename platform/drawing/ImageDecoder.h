#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "drawing/DecodedImage.h"

// Reads image files for the toolkit's images. The drawing back end installs its decoder when
// the program starts; it may keep what it decoded, so that a file used in many places is
// read once.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;

    // None, with the reason in error, when the file is missing or cannot be read as an image.
    virtual std::shared_ptr<const DecodedImage> decodeFile(const std::string& path,
                                                           std::string& error) = 0;

    // The decoder must outlive every use. The slot is kept in this header, so that a back end
    // can install itself without linking the toolkit.
    static void install(ImageDecoder* decoder) { installed_ = decoder; }
    // The installed decoder; throws std::logic_error when none is installed.
    static ImageDecoder& installed() {
        if (installed_ == nullptr) {
            throw std::logic_error("No image decoder is installed: install the drawing back end");
        }
        return *installed_;
    }

private:
    static inline ImageDecoder* installed_ = nullptr;
};
