/*
 * Tests the UTF-8 helpers. firstInvalidByte gives the offset of the first ill-formed byte.
 * replacingInvalid puts U+FFFD in place of each ill-formed part. codePoints decodes text with the
 * same replacements. Each mended text must itself validate fully.
 */
#include "foundation/Utf8Validation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kReplacement = "\uFFFD";

struct Case {
    const char* name;
    std::string text;
    // Byte offset of the first ill-formed byte, or nullopt when the whole text is well formed.
    std::optional<std::size_t> firstInvalid;
    std::string mended;
};

TEST(Utf8Validation, FindsAndReplacesWhatIsNotWellFormed) {
    const std::string tile = "\U0001F004\uFE0E";
    // "\xE0\x80\xAF" gives three replacements: after E0 a second byte must lie in A0 to BF, so 80
    // cannot continue it and each byte is its own part. A surrogate encoded on its own is never
    // valid UTF-8, so two such halves written apart stay two parts.
    const Case cases[] = {
        {"empty", "", std::nullopt, ""},
        {"ascii and controls", "a\"\\\n\t", std::nullopt, "a\"\\\n\t"},
        {"a character of each length", "\u00AE\u2605" + tile, std::nullopt, "\u00AE\u2605" + tile},
        {"the last scalar value", "\U0010FFFF", std::nullopt, "\U0010FFFF"},
        {"a lone high surrogate",
         "a\xED\xA0\xBC"
         "b",
         1, "a" + kReplacement + "b"},
        {"a lone low surrogate", "\xED\xB0\x84", 0, kReplacement},
        {"two halves written apart", "\xED\xA0\xBC\xED\xB0\x84", 0, kReplacement + kReplacement},
        {"a stray continuation byte",
         "a\x80"
         "b",
         1, "a" + kReplacement + "b"},
        {"a byte that never starts a character", "\xFF", 0, kReplacement},
        {"an overlong slash", "\xC0\xAF", 0, kReplacement + kReplacement},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0,
         kReplacement + kReplacement + kReplacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0,
         kReplacement + kReplacement + kReplacement + kReplacement},
        // The bytes of a cut sequence that could still have made a character are one part.
        {"a cut four-byte sequence",
         "\xF0\x9F\x80"
         "x",
         0, kReplacement + "x"},
        {"cut at the end", "ok\xE2\x98", 2, "ok" + kReplacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8Validation::firstInvalidByte(c.text), c.firstInvalid);
        const std::string mended = Utf8Validation::replacingInvalid(c.text);
        EXPECT_EQ(mended, c.mended);
        // Whatever the input, the mended text must have no ill-formed byte left.
        EXPECT_EQ(Utf8Validation::firstInvalidByte(mended), std::nullopt);
    }
}

}  // namespace

// Decoding uses the same parts as mending. "x\xFFy" gives x, U+FFFD, y, and the cut "\xE2\x98" is
// one part, so it gives one U+FFFD.
TEST(Utf8Validation, ReadsCodePointsWithIllFormedPartsAsReplacementCharacters) {
    struct Case {
        std::string text;
        std::vector<char32_t> codePoints;
    } cases[] = {
        {"", {}},
        {"a\u00AE\u2600\uFE0E\U0001F004", {U'a', 0xAE, 0x2600, 0xFE0E, 0x1F004}},
        {"x\xFFy", {U'x', 0xFFFD, U'y'}},
        {"\xE2\x98", {0xFFFD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8Validation::codePoints(c.text), c.codePoints);
    }
}
