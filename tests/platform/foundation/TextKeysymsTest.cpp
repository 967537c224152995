#include "foundation/TextKeysyms.h"

#include <gtest/gtest.h>

#include <vector>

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
        // Every other character has its Unicode keysym, also where a legacy one exists.
        {"\u03B1\u20AC", {0x10003B1, 0x10020AC}},
        // A symbol with its text-style variation selector is two keys.
        {"\u2600\uFE0E", {0x1002600, 0x100FE0E}},
        // Beyond the Basic Multilingual Plane, one key.
        {"\U0001F004", {0x101F004}},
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

TEST(TextKeysymsTest, NoKeyTypesWhatIsNoCharacter) {
    for (const char32_t codePoint : {0xD800U, 0xDFFFU, 0x110000U, 0xFFFFFFFFU}) {
        SCOPED_TRACE(static_cast<unsigned>(codePoint));
        EXPECT_EQ(TextKeysyms::keysymOfCodePoint(codePoint), 0U);
    }
    EXPECT_EQ(TextKeysyms::keysymOfCodePoint(0x10FFFF), 0x110FFFFU);
}

}  // namespace
