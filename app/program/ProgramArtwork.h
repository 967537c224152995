#pragma once

#include <string>

// Where the program's artwork pack lies (the SVG artwork rendered at build time), and giving
// it to the drawing back end's image loader, so that the artwork is drawn without librsvg.
class ProgramArtwork {
public:
    // Beside the resources of the main bundle as installed; the source tree's resources have
    // no pack, so with them the build tree's.
    static std::string packPath();
    // Gives the shared image loader the pack; call after the main bundle's resource folder
    // is set and before the first image is loaded.
    static void install();
};
