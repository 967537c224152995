/*
 * Finds the artwork pack and hands it to an image loader, which then draws blank where the pack
 * fails and sends each problem it reports as one line to a stream. packPath uses the build tree's
 * pack when the bundle's resources are the source tree's, and install() passes that path and
 * std::cerr to the overload that tests call.
 */
#include "program/startup/ProgramArtwork.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSBundle.h"

std::string ProgramArtwork::packPath() {
    const std::string resources = NSBundle::mainBundle().resourcePath();
    std::error_code error;
    // With the error_code overload, a path that cannot be compared, such as one that does not
    // exist, makes equivalent return false instead of throwing, so the installed layout is taken.
    if (std::filesystem::equivalent(resources, GLYPHBOARD_SOURCE_RESOURCES, error)) {
        return GLYPHBOARD_BUILT_RESOURCES "/Artwork.pack";
    }
    return resources + "/Artwork.pack";
}

void ProgramArtwork::install() {
    install(ImageLoader::shared(), packPath(), std::cerr);
}

void ProgramArtwork::install(ImageLoader& loader, const std::string& path, std::ostream& problems) {
    loader.setArtworkPackPath(path);
    loader.setArtworkFallback(ImageLoader::ArtworkFallback::DrawBlank);
    loader.setArtworkReport(
        [path, &problems](ImageLoader::ArtworkProblem problem, const std::string& detail) {
            problems << problemLine(path, problem, detail) << std::flush;
        });
}

std::string ProgramArtwork::problemLine(const std::string& path,
                                        ImageLoader::ArtworkProblem problem,
                                        const std::string& detail) {
    // PackRefused gets its detail escaped, as a reason; any other problem is worded as a pack made
    // from other sources, its detail quoted as a name.
    const std::string text =
        problem == ImageLoader::ArtworkProblem::PackRefused
            ? Localization::format(
                  tr("the artwork pack %1 cannot be used (%2); the keys are drawn without "
                     "their pictures"),
                  {ErrorText::quoted(path), ErrorText::escaped(detail)})
            : Localization::format(tr("the artwork pack %1 was not made from %2; it is drawn "
                                      "blank"),
                                   {ErrorText::quoted(path), ErrorText::quoted(detail)});
    return "glyphboard: " + text + "\n";
}
