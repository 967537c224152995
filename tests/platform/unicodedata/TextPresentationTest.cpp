/*
 * Checks that TextPresentation::textStyle puts the text-style selector U+FE0E after each symbol
 * that shows as emoji by default, and that isEmojiByDefault holds for no code point below U+2000.
 * Symbols that already carry a selector, skin tone, joiner, flag or keycap are left as they are,
 * and so are plain text and bytes that are not UTF-8.
 */
#include "unicodedata/TextPresentation.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextPresentation, EmojiByDefaultIsAskedForAsText) {
    const struct Case {
        const char* name;
        std::string text;
        std::string styled;
    } cases[] = {
        {"a writing hand, a modifier base of text default", "\u270D", "\u270D\uFE0E"},
        {"a star of emoji default", "\u2B50", "\u2B50\uFE0E"},
        {"one inside a text", "a\U0001F600b", "a\U0001F600\uFE0Eb"},
        {"a sun of text default stays", "\u2600", "\u2600"},
        {"a symbol that already asks for text", "\u270D\uFE0E", "\u270D\uFE0E"},
        {"a symbol that asks for emoji", "\u270D\uFE0F", "\u270D\uFE0F"},
        {"a skin tone", "\u270D\U0001F3FD", "\u270D\U0001F3FD"},
        {"a joined sequence", "\U0001F468\u200D\U0001F4BB", "\U0001F468\u200D\U0001F4BB"},
        {"a flag", "\U0001F1EB\U0001F1F7", "\U0001F1EB\U0001F1F7"},
        {"a keycap", "#\uFE0F\u20E3", "#\uFE0F\u20E3"},
        {"plain text", "https://", "https://"},
        {"the catalogue's private-use sign", "\uF8FF", "\uF8FF"},
        {"bytes that are not UTF-8 are left alone", "\xE2\x9C", "\xE2\x9C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each expected string is its input with U+FE0E inserted right after every emoji-default
        // character, so "a😀b" gains it between the face and "b".
        EXPECT_EQ(TextPresentation::textStyle(c.text), c.styled);
    }
}

// The style is worked out only for texts with a lead byte of U+2000 or above, which holds
// only while nothing below is emoji by default.
TEST(TextPresentation, NothingBelowGeneralPunctuationIsEmojiByDefault) {
    // The offending code points are gathered as decimal numbers, so one failed expectation prints
    // every offender at once rather than failing once per code point.
    std::string emoji;
    for (char32_t codePoint = 0; codePoint < 0x2000; ++codePoint) {
        if (TextPresentation::isEmojiByDefault(codePoint)) {
            emoji += ' ';
            emoji += std::to_string(codePoint);
        }
    }
    EXPECT_EQ(emoji, "");
    // U+231A is checked to be emoji by default, so the empty list above cannot come from a
    // predicate that is never true.
    EXPECT_TRUE(TextPresentation::isEmojiByDefault(U'\u231A'));
}
