/*
 * Checks that ErrorText turns any bytes into one quoted line of printable, valid UTF-8 of bounded
 * length. The cases pin down how quotes, controls, separators and invalid bytes are escaped, how
 * long input is cut at a character boundary with a trailing ellipsis, and how ten megabytes of
 * hostile input still give a short line.
 */
#include "foundation/ErrorText.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/Utf8Validation.h"

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string quoted;
};

TEST(ErrorText, QuotesInputAsOneLineOfPrintableText) {
    const Case cases[] = {
        {"plain", "tapchar", "\"tapchar\""},
        {"empty", "", "\"\""},
        {"symbols beyond the BMP stay as they are", "\u2605\U0001F004", "\"\u2605\U0001F004\""},
        {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line breaks and tabs", "a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {"a terminal escape sequence", "\x1B[2J", "\"\\u001B[2J\""},
        {"delete and a C1 control", "\x7F\u0085", "\"\\u007F\\u0085\""},
        {"line and paragraph separators", "a\u2028b\u2029", "\"a\\u2028b\\u2029\""},
        {"a byte that leads nothing",
         "a\xFF"
         "b",
         "\"a\\xFFb\""},
        {"a sequence cut short", "a\xE2\x98", "\"a\\xE2\\x98\""},
        {"a lone surrogate's bytes", "\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},
        {"an overlong form", "\xC0\xAF", "\"\\xC0\\xAF\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorText::quoted(c.input), c.quoted);
    }
}

TEST(ErrorText, CutsLongInputAtACharacterBoundaryWithAnEllipsis) {
    const std::string stars(ErrorText::kLimit * 2, 'x');
    // The ellipsis follows the closing quote, outside it. escaped with a limit of 3 gives three
    // x's and the ellipsis, with no quotes at all.
    EXPECT_EQ(ErrorText::quoted(stars), "\"" + std::string(ErrorText::kLimit, 'x') + "\"\u2026");
    EXPECT_EQ(ErrorText::escaped(stars, 3), "xxx\u2026");

    // Characters of several bytes are never split, and an input of exactly the limit is
    // not cut.
    std::string tiles;
    for (int i = 0; i < 5; ++i) {
        tiles += "\U0001F004";
    }
    // Each tile is four bytes, so the limit counts characters: five tiles at a limit of 5 stay
    // whole, and a limit of 2 keeps eight bytes and adds the ellipsis.
    EXPECT_EQ(ErrorText::quoted(tiles, 5), "\"" + tiles + "\"");
    EXPECT_EQ(ErrorText::quoted(tiles, 2), "\"\U0001F004\U0001F004\"\u2026");
}

TEST(ErrorText, BoundsWhateverTheInputHolds) {
    // Ten megabytes of line breaks and invalid bytes give one short valid line.
    std::string hostile;
    // Each round adds ten bytes, the last two the start of a four-byte sequence that the next
    // round's newline cuts short. A million rounds make about ten megabytes.
    for (int i = 0; i < 1'000'000; ++i) {
        hostile += "\n\xFF\x1B\"\\\u2028\xF0\x9F";
    }
    const std::string quoted = ErrorText::quoted(hostile);
    // The bound grows with the limit, not with the ten megabytes of input.
    EXPECT_LT(quoted.size(), ErrorText::kLimit * 8);
    EXPECT_EQ(quoted.find('\n'), std::string::npos);
    EXPECT_EQ(quoted.find('\x1B'), std::string::npos);
    EXPECT_FALSE(Utf8Validation::firstInvalidByte(quoted).has_value());
    // Unlike quoted, escaped leaves double quotes as they are, and with no limit given this short
    // input is not cut.
    EXPECT_EQ(ErrorText::escaped("a path/with \"quotes\""), "a path/with \"quotes\"");
}

}  // namespace
