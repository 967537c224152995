/*
 * Tests the lookups of UnicodeCharacterNames: a character's name, its general category, block and
 * script in words, its decomposition one level deep, and the reverse lookup of composites built on
 * a base. forEachNamed is checked against name() for every code point it visits, so the two paths
 * have to agree. Values past the code space, such as 0x110000, are passed to each lookup to fix
 * what each one answers there.
 */
#include "unicodedata/UnicodeCharacterNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(UnicodeCharacterNames, NamesOnlyCharactersThatHaveANameOfTheirOwn) {
    EXPECT_EQ(UnicodeCharacterNames::name(U'\u2211'), "N-ARY SUMMATION");
    // U+AC00 checks a Hangul syllable, whose name Unicode derives from its parts rather than
    // listing it.
    EXPECT_EQ(UnicodeCharacterNames::name(U'\uAC00'), "HANGUL SYLLABLE GA");
    // Controls, private use, noncharacters, lone surrogates and values past U+10FFFF have no name
    // of their own, and each must give the empty string.
    for (const char32_t nameless : {U'\u0000', U'\uE000', U'\uFFFF', char32_t{0xD800},
                                    char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(static_cast<unsigned>(nameless));
        EXPECT_EQ(UnicodeCharacterNames::name(nameless), "");
    }
}

TEST(UnicodeCharacterNames, GivesTheGeneralCategoryInWords) {
    // U+FE0E, a variation selector, counts as a nonspacing mark, and 0x110000 past the code space
    // is reported as unassigned.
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
    // One pass checks four things: strictly rising code points, no code point below 0x20 (controls
    // have no name), the name given for U+2192, and agreement with name() for each code point.
    UnicodeCharacterNames::forEachNamed([&](char32_t codePoint, const std::string& name) {
        // named == 0 lets the first code point pass, since previous starts at 0 and nothing comes
        // before it.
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

TEST(UnicodeCharacterNames, GivesTheBlockAndTheScriptInWords) {
    const struct {
        char32_t codePoint;
        const char* block;
        const char* script;
    } cases[] = {
        {U'\u2500', "Box Drawing", "Common"},
        {U'\u00E9', "Latin-1 Supplement", "Latin"},
        {U'\u0301', "Combining Diacritical Marks", "Inherited"},
        {U'\u4E00', "CJK Unified Ideographs", "Han"},
        {U'\U00010300', "Old Italic", "Old Italic"},
        {U'\U0001F44D', "Miscellaneous Symbols and Pictographs", "Common"},
        {U'\u0378', "Greek and Coptic", "Unknown"},
        {U'\U00050000', "No Block", "Unknown"},
        {char32_t{0x110000}, "No Block", "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(UnicodeCharacterNames::block(c.codePoint), c.block);
        EXPECT_EQ(UnicodeCharacterNames::script(c.codePoint), c.script);
    }
}

TEST(UnicodeCharacterNames, GivesTheDecompositionMappingOneLevelDeep) {
    const struct {
        char32_t codePoint;
        const char* kind;
        const char* text;
    } cases[] = {
        {U'\u00E9', "Canonical", "e\u0301"},
        {U'\u2249', "Canonical", "\u2248\u0338"},
        {U'\u1E15', "Canonical", "\u0113\u0300"},
        {U'\u212B', "Canonical", "\u00C5"},
        {U'\uAC01', "Canonical", "\uAC00\u11A8"},
        {U'\u00BD', "Fraction", "1\u20442"},
        {U'\uFB01', "Compat", "fi"},
        {U'\u00B2', "Super", "2"},
        {U'\U0001D400', "Font", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        const auto decomposition = UnicodeCharacterNames::decomposition(c.codePoint);
        ASSERT_TRUE(decomposition);
        EXPECT_EQ(decomposition->kind, c.kind);
        EXPECT_EQ(decomposition->text, c.text);
    }
    // A character with no mapping, and a value past the code space, give an empty optional.
    for (const char32_t whole : {U'\u2248', U'e', U'\U0001F44D', char32_t{0x110000}}) {
        SCOPED_TRACE(static_cast<unsigned>(whole));
        EXPECT_FALSE(UnicodeCharacterNames::decomposition(whole));
    }
}

TEST(UnicodeCharacterNames, GivesTheCharactersThatDecomposeToABase) {
    EXPECT_EQ(UnicodeCharacterNames::canonicalComposites(U'\u2248'),
              std::vector<char32_t>{U'\u2249'});
    EXPECT_TRUE(UnicodeCharacterNames::canonicalComposites(U'\U0001F44D').empty());
    EXPECT_TRUE(UnicodeCharacterNames::canonicalComposites(char32_t{0x110000}).empty());
    // Through every level: "Å" the angstrom sign is "Å", which is "A" and a ring.
    const std::vector<char32_t> accented = UnicodeCharacterNames::canonicalComposites(U'A');
    // The list is expected in code point order.
    EXPECT_TRUE(std::is_sorted(accented.begin(), accented.end()));
    for (const char32_t composite : {U'\u00C0', U'\u00C5', U'\u212B', U'\u1EA0'}) {
        EXPECT_NE(std::find(accented.begin(), accented.end(), composite), accented.end())
            << static_cast<unsigned>(composite);
    }
    // The base itself is not listed, and neither is U+00E0, whose base is the lowercase "a".
    EXPECT_EQ(std::find(accented.begin(), accented.end(), U'A'), accented.end());
    EXPECT_EQ(std::find(accented.begin(), accented.end(), U'\u00E0'), accented.end());
}

}  // namespace
