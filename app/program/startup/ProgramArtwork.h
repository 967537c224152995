#pragma once

#include <ostream>
#include <string>

#include "render/ImageLoader.h"

// Where the program's artwork pack lies (the SVG artwork rendered at build time), and giving
// it to the drawing back end's image loader, so that the artwork is drawn without librsvg.
//
// A pack that cannot be used (missing, damaged, of another version) costs one line on
// stderr, and the artwork is drawn blank at its size: the keyboard loads and types, its keys
// without their pictures. Drawing the SVG files instead would take librsvg and the libraries
// it brings into the program for a fault that reinstalling mends.
class ProgramArtwork {
public:
    // Beside the resources of the main bundle as installed; the source tree's resources have
    // no pack, so with them the build tree's.
    static std::string packPath();
    // Gives the shared image loader the pack; call after the main bundle's resource folder
    // is set and before the first image is loaded.
    static void install();
    // Gives a loader the pack at the path, its problems told on the stream (tests).
    static void install(ImageLoader& loader, const std::string& path, std::ostream& problems);

    // The line that tells a person of a problem with the pack at the path.
    static std::string problemLine(const std::string& path, ImageLoader::ArtworkProblem problem,
                                   const std::string& detail);
};
