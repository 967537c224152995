#include "unicodedata/UnicodeCharacterNames.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeCharacterNames, NamesOnlyCharactersThatHaveANameOfTheirOwn) {
    EXPECT_EQ(UnicodeCharacterNames::name(U'\u2211'), "N-ARY SUMMATION");
    EXPECT_EQ(UnicodeCharacterNames::name(U'\uAC00'), "HANGUL SYLLABLE GA");
    for (const char32_t nameless : {U'\u0000', U'\uE000', U'\uFFFF', char32_t{0xD800},
                                    char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(static_cast<unsigned>(nameless));
        EXPECT_EQ(UnicodeCharacterNames::name(nameless), "");
    }
}

TEST(UnicodeCharacterNames, GivesTheGeneralCategoryInWords) {
    const std::pair<char32_t, const char*> cases[] = {
        {U'\u2211', "Math Symbol"},
        {U'\uE000', "Private Use"},
        {U'\u0378', "Unassigned"},
        {char32_t{0xD800}, "Surrogate"},
        {U'\u0007', "Control"},
        {U'\uFE0E', "Nonspacing Mark"},
        {char32_t{0x110000}, "Unassigned"},
    };
    for (const auto& [codePoint, category] : cases) {
        SCOPED_TRACE(category);
        EXPECT_EQ(UnicodeCharacterNames::generalCategory(codePoint), category);
    }
}

}  // namespace
