/*
 * Picks the artwork pack's path and hands it to the shared image loader.
 */
#include "program/ProgramArtwork.h"

#include <filesystem>
#include <system_error>

#include "foundation/NSBundle.h"
#include "render/ImageLoader.h"

std::string ProgramArtwork::packPath() {
    const std::string resources = NSBundle::mainBundle().resourcePath();
    std::error_code error;
    // Resources that are the source tree's take the build tree's pack; a comparison error counts
    // as not the same folder.
    if (std::filesystem::equivalent(resources, GLYPHBOARD_SOURCE_RESOURCES, error)) {
        return GLYPHBOARD_BUILT_RESOURCES "/Artwork.pack";
    }
    return resources + "/Artwork.pack";
}

void ProgramArtwork::install() {
    ImageLoader::shared().setArtworkPackPath(packPath());
}
