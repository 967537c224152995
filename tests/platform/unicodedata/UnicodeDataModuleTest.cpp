/*
 * Loads the Unicode database as a shared object from the path GLYPHBOARD_UNICODE_MODULE and checks
 * that it answers names, categories, folding, word splitting and enumeration as the ICU functions
 * linked into the tests do. The tests' own lookups keep going through the linked functions. A
 * second test checks that load refuses a missing file, a file that is not a shared object and an
 * unrelated library, each with a reason.
 */
#include "unicodedata/UnicodeDataModule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "icu/IcuUnicodeData.h"
#include "unicodedata/SearchFolding.h"
#include "unicodedata/UnicodeCharacterNames.h"

namespace {

// The program's module answers as the database linked into the tests does.
TEST(UnicodeDataModule, TheProgramsModuleAnswersAsTheLinkedDatabase) {
    std::string whyNot;
    const UnicodeDataFunctions* module = UnicodeDataModule::load(GLYPHBOARD_UNICODE_MODULE, whyNot);
    ASSERT_NE(module, nullptr) << whyNot;
    // A separate table shows that the functions came from the loaded object and not from the
    // linked database.
    EXPECT_NE(module, &IcuUnicodeData::functions());
    EXPECT_EQ(module->name(0x2603), "SNOWMAN");
    EXPECT_EQ(module->name(0xE000), "");
    EXPECT_EQ(module->generalCategory(0x2211), "Math Symbol");
    // fold lowers case and drops the accent; words splits at spaces, at the typographic apostrophe
    // and at the hyphen.
    EXPECT_EQ(module->fold("Flèche VERS le Haut"), "fleche vers le haut");
    EXPECT_EQ(module->words("trait d’union-moins"),
              (std::vector<std::string>{"trait", "d", "union", "moins"}));
    int named = 0;
    module->forEachNamed([&named](char32_t codePoint, const std::string& name) {
        // Counts the named code points from U+2600 through U+260F; all sixteen must have a name.
        named += codePoint >= 0x2600 && codePoint < 0x2610 && !name.empty() ? 1 : 0;
    });
    EXPECT_EQ(named, 16);
    // The tests themselves ask the database linked into them.
    EXPECT_EQ(UnicodeDataModule::functions(), &IcuUnicodeData::functions());
    EXPECT_EQ(UnicodeCharacterNames::name(0x2603), "SNOWMAN");
    EXPECT_EQ(SearchFolding::phrase("Flèche, VERS le haut!"), "fleche vers le haut");
}

TEST(UnicodeDataModule, AModuleThatCannotServeIsRefusedWithItsReason) {
    const std::string missing = std::string(GLYPHBOARD_TEST_BINARY_DIR) + "/no-such-module.so";
    const std::string damaged = std::string(GLYPHBOARD_TEST_BINARY_DIR) + "/damaged-module.so";
    // Writes a text file into the build directory, so the loader meets a file that exists but is
    // not a shared object.
    std::ofstream(damaged) << "not a shared object";
    // libc.so.6 is a real shared library that is not the module, so it must be refused as well.
    for (const std::string& path : {missing, damaged, std::string("libc.so.6")}) {
        SCOPED_TRACE(path);
        std::string whyNot;
        EXPECT_EQ(UnicodeDataModule::load(path, whyNot), nullptr);
        EXPECT_FALSE(whyNot.empty());
    }
}

}  // namespace
