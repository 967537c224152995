/*
 * Checks, case by case, that KeysymText::keysymsOf turns UTF-8 text into keysyms, one per code
 * point.
 */
#include "xtyping/KeysymText.h"

#include <gtest/gtest.h>

namespace {

using Keysyms = std::vector<KeysymText::Keysym>;

TEST(KeysymTextTest, TypesOneKeysymForEachCodePoint) {
    struct Case {
        const char* text;
        Keysyms keysyms;
    };
    // Code points up to U+00FF keep their value, higher ones add 0x1000000 (U+2600 gives
    // 0x1002600); "\r\n" gives a single kReturn, and control characters give nothing.
    const Case cases[] = {
        {".com", {0x2E, 0x63, 0x6F, 0x6D}},
        {"\u00AE", {0xAE}},
        {"\u2600\uFE0E", {0x1002600, 0x100FE0E}},
        {"\U0001F004", {0x101F004}},
        {"a\nb", {0x61, KeysymText::kReturn, 0x62}},
        {"\r\n\t", {KeysymText::kReturn, KeysymText::kTab}},
        {"\x01\x7F\u0085", {}},
        // A lone continuation byte shows as U+FFFD, and types as it shows.
        {"a\x80", {0x61, 0x100FFFD}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeysymText::keysymsOf(c.text), c.keysyms);
    }
}

}  // namespace
