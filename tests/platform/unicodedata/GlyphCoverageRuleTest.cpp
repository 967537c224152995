/*
 * Tests GlyphCoverageRule. canDraw takes UTF-8 text and a predicate that says which code points a
 * font covers. It is expected to be true only when every code point needing a glyph is covered.
 * isPrivateUse is expected to follow the character database category.
 */
#include "unicodedata/GlyphCoverageRule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(GlyphCoverageRule, ATextIsDrawableWhenEveryCodePointThatNeedsAGlyphIsCovered) {
    const struct Case {
        const char* name;
        std::string text;
        std::set<char32_t> covered;
        bool drawable;
    } cases[] = {
        {"a covered letter", "a", {U'a'}, true},
        {"a letter no font has", "a", {}, false},
        {"a fragment with one letter missing", ".com", {U'.', U'c', U'o'}, false},
        {"a whole fragment", ".com", {U'.', U'c', U'o', U'm'}, true},
        {"a variation selector needs no glyph", "\u2600\uFE0E", {U'\u2600'}, true},
        {"nor does a joiner", "\u2600\u200D\u2600", {U'\u2600'}, true},
        {"the symbol before a selector does", "\u2600\uFE0E", {U'\uFE0E'}, false},
        {"private use, even where a font has it", "\uF8FF", {U'\uF8FF'}, false},
        {"private use of the supplementary planes", "\U000F0000", {U'\U000F0000'}, false},
        {"private use beside a drawable symbol", "a\uE000", {U'a', U'\uE000'}, false},
        {"an unassigned code point no font has", "\u0378", {}, false},
        {"an empty text shows nothing missing", "", {}, true},
        {"bytes that are not UTF-8", "\xff", {U'\xff', U'\uFFFD'}, false},
    };
    // The cases show four rules. Variation selectors and joiners need no glyph. Private-use code
    // points make text undrawable even when covered. Empty text is drawable. Bytes that are not
    // UTF-8 fail even when both the byte's value and U+FFFD are covered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The predicate stands for the font: a code point is covered only when it is in the case's
        // set.
        const auto covers = [&c](char32_t codePoint) { return c.covered.count(codePoint) > 0; };
        EXPECT_EQ(GlyphCoverageRule::canDraw(c.text, covers), c.drawable);
    }
}

TEST(GlyphCoverageRule, PrivateUseIsTheDatabasesCategory) {
    const struct Case {
        char32_t codePoint;
        bool privateUse;
    } cases[] = {
        {U'\uE000', true},  {U'\uF8FF', true},  {U'\U000F0000', true}, {U'\U0010FFFD', true},
        {U'\uF900', false}, {U'\u0378', false}, {U'a', false},         {U'\U0001F004', false},
    };
    // U+F8FF ends the private use area of the basic plane, so U+F900 just after it is not private
    // use.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(GlyphCoverageRule::isPrivateUse(c.codePoint), c.privateUse);
    }
}
