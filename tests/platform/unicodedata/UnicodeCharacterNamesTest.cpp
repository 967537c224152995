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

TEST(UnicodeCharacterNames, VisitsEveryNamedCodePointInOrderWithItsName) {
    std::size_t named = 0;
    char32_t previous = 0;
    bool ordered = true;
    std::string arrow;
    bool control = false;
    UnicodeCharacterNames::forEachNamed([&](char32_t codePoint, const std::string& name) {
        ordered = ordered && (named == 0 || codePoint > previous);
        previous = codePoint;
        ++named;
        control = control || codePoint < 0x20;
        if (codePoint == 0x2192) {
            arrow = name;
        }
        EXPECT_EQ(name, UnicodeCharacterNames::name(codePoint));
    });
    EXPECT_TRUE(ordered);
    EXPECT_FALSE(control);
    EXPECT_EQ(arrow, "RIGHTWARDS ARROW");
    // Over a hundred thousand: the ideographs' names are made from their numbers.
    EXPECT_GT(named, 100000u);
}

}  // namespace
