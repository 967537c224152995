/*
 * Checks where the program looks for its translation catalogues, judged from where its main
 * bundle's resources are. Under an installed prefix they sit beside the resources; when run from
 * the source resources, they come from the build tree's locale folder. TearDown puts the source
 * resources back for later tests.
 */
#include "program/startup/ProgramLocalization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/NSBundle.h"

namespace {

class ProgramLocalizationTest : public ::testing::Test {
protected:
    void TearDown() override { NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES); }
};

}  // namespace

TEST_F(ProgramLocalizationTest, AnInstalledProgramReadsTheCataloguesBesideItsResources) {
    // Two folders up from resources, then locale.
    NSBundle::setMainBundleResourcePath("/opt/moved/share/glyphboard/resources");
    EXPECT_EQ(ProgramLocalization::catalogueFolder(), "/opt/moved/share/locale");
}

TEST_F(ProgramLocalizationTest, TheProgramInTheBuildTreeReadsTheBuildTreesCatalogues) {
    NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
    const std::string folder = ProgramLocalization::catalogueFolder();
    // The build writes them beside the resources it writes, never into the source tree.
    const std::filesystem::path built =
        std::filesystem::path(GLYPHBOARD_TEST_BINARY_DIR).parent_path() / "locale";
    EXPECT_EQ(std::filesystem::path(folder).lexically_normal(), built.lexically_normal());
}
