/*
 * Points the translation at the build tree's or the installed message catalogues and starts it
 * with the languages the environment names.
 */
#include "program/startup/ProgramLocalization.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "unicodedata/SearchLanguages.h"

std::string ProgramLocalization::catalogueFolder() {
    const std::string resources = NSBundle::mainBundle().resourcePath();
    std::error_code error;
    if (std::filesystem::equivalent(resources, GLYPHBOARD_SOURCE_RESOURCES, error)) {
        return GLYPHBOARD_BUILT_LOCALE;
    }
    // Resources at share/glyphboard/resources go up two levels to share and then into locale;
    // lexically_normal drops the ".." parts without touching the disk.
    return (std::filesystem::path(resources) / ".." / ".." / "locale").lexically_normal();
}

void ProgramLocalization::start() {
    // The same languages as the symbol search reads, by the same rule.
    Localization::start(catalogueFolder(),
                        SearchLanguages::fromEnvironment(
                            [](const char* variable) { return std::getenv(variable); }));
}
