#pragma once

#include <string>

// Writes an artwork pack (render/ArtworkPackFormat.h): SVG files rendered by librsvg into PNG
// pictures at every scale of ArtworkPackFormat::kScales.
class ArtworkPackWriter {
public:
    // Adds the SVG file at path under its file's name; false, with the reason in error, when
    // it cannot be read, parsed or rendered.
    bool add(const std::string& path, std::string& error);
    // The pack's bytes.
    std::string bytes() const;

private:
    std::string images_;
    unsigned count_ = 0;
};
