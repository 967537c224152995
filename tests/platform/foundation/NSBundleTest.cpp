/*
 * Checks NSBundle's lookup in the source resources folder: a name and type give a path directly in
 * the folder or in a subfolder. Missing, empty or parent-reaching names, or a missing folder, give
 * none.
 */
#include "foundation/NSBundle.h"

#include <gtest/gtest.h>

TEST(NSBundle, FindsResourcesInTheFolderAndItsSubfolders) {
    NSBundle bundle(GLYPHBOARD_SOURCE_RESOURCES);
    const auto punctuation = bundle.pathForResourceOfType("Punctuation", "plist");
    ASSERT_TRUE(punctuation.has_value());
    EXPECT_EQ(*punctuation, std::string(GLYPHBOARD_SOURCE_RESOURCES) + "/Punctuation.plist");
    const auto star = bundle.pathForResourceOfType("Star", "svg");
    ASSERT_TRUE(star.has_value());
    // Only the "/images/Star.svg" ending is checked, not the full path.
    EXPECT_NE(star->find("/images/Star.svg"), std::string::npos);
}

TEST(NSBundle, AnswersNoneForMissingOrUnsafeNames) {
    NSBundle bundle(GLYPHBOARD_SOURCE_RESOURCES);
    EXPECT_FALSE(bundle.pathForResourceOfType("NoSuchThing", "plist").has_value());
    // "../" would reach outside the folder, so it is refused even though such a file may exist.
    EXPECT_FALSE(bundle.pathForResourceOfType("../CMakeLists", "txt").has_value());
    EXPECT_FALSE(bundle.pathForResourceOfType("", "plist").has_value());
    EXPECT_FALSE(NSBundle("/nonexistent-folder").pathForResourceOfType("Star", "svg").has_value());
}
