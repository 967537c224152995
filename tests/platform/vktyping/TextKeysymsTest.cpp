#include "vktyping/TextKeysyms.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "foundation/Utf8Validation.h"

namespace {

using Keysyms = std::vector<TextKeysyms::Keysym>;

TEST(TextKeysymsTest, TypesOneKeysymForEachCodePoint) {
    struct Case {
        const char* text;
        Keysyms keysyms;
    };
    const Case cases[] = {
        {".com", {0x2E, 0x63, 0x6F, 0x6D}},
        // Latin-1 has keysyms equal to the code point.
        {"\u00E9\u00AE", {0xE9, 0xAE}},
        // A symbol with its text-style variation selector is two keys.
        {"\u263A\uFE0E", {0x100263A, 0x100FE0E}},
        // Beyond the Basic Multilingual Plane, one key.
        {"\U0001F600", {0x101F600}},
        {"a\nb", {0x61, TextKeysyms::kReturn, 0x62}},
        {"\r\n\t", {TextKeysyms::kReturn, TextKeysyms::kTab}},
        {"\x01\x7F\u0085", {}},
        // A lone continuation byte shows as U+FFFD, and types as it shows.
        {"a\x80", {0x61, 0x100FFFD}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextKeysyms::keysymsOf(c.text), c.keysyms);
    }
}

// Whatever keysym xkbcommon picks for a character, an application that reads it back gets
// the character.
TEST(TextKeysymsTest, EachKeysymReadsBackAsItsCharacter) {
    const std::string texts[] = {"\u2022",       "\u20AC",     "\u03B1", "\u2190", "\u00B7",
                                 "\u263A\uFE0E", "\U0001F600", "\u00E9", "~"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::vector<char32_t> codePoints = Utf8Validation::codePoints(text);
        const Keysyms keysyms = TextKeysyms::keysymsOf(text);
        ASSERT_EQ(keysyms.size(), codePoints.size());
        for (std::size_t index = 0; index < keysyms.size(); ++index) {
            EXPECT_EQ(xkb_keysym_to_utf32(keysyms[index]), codePoints[index]);
        }
    }
}

}  // namespace
