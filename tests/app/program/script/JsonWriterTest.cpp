#include "program/script/JsonWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/PlistValue.h"
#include "foundation/Utf8Validation.h"

namespace {

TEST(JsonWriter, StringsEscapeWhatJsonNeedsAndAreAlwaysValidUtf8) {
    struct Case {
        const char* name;
        std::string text;
        std::string json;
    };
    // Each case names the raw text and the exact JSON expected, quotes included.
    const Case cases[] = {
        {"plain", "www", "\"www\""},
        {"quotes and backslashes", "say \"hi\" \\o/", R"("say \"hi\" \\o/")"},
        {"line breaks and tabs", "a\nb\r\tc", R"("a\nb\r\tc")"},
        {"other control characters", std::string("\x01\x1F\x7F", 3), R"("\u0001\u001f\u007f")"},
        {"a nul", std::string("a\0b", 3), R"("a\u0000b")"},
        {"characters as they are", "\u00AE\U0001F004\uFE0E", "\"\u00AE\U0001F004\uFE0E\""},
        {"a lone surrogate",
         "\U0001F004\uFE0E"
         "\xED\xA0\xBC",
         "\"\U0001F004\uFE0E\uFFFD\""},
        {"a stray byte",
         "a\xFF"
         "b",
         "\"a\uFFFDb\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonWriter::string(c.text), c.json);
        // Beyond the exact text, each output is checked to hold no invalid UTF-8 byte.
        EXPECT_EQ(Utf8Validation::firstInvalidByte(JsonWriter::string(c.text)), std::nullopt);
    }
    // In a list of strings the items are separated by a comma and a space, and an encoded
    // surrogate half is replaced.
    EXPECT_EQ(JsonWriter::strings({"a", "\xED\xB0\x84"}), "[\"a\", \"\uFFFD\"]");
    // Keys are escaped as strings, but values are written as given: the "1" appears as the bare
    // number 1.
    EXPECT_EQ(JsonWriter::object({{"k\"", "1"}}), R"({"k\"": 1})");
}

TEST(JsonWriter, StoredValuesKeepTheirCompactFormAndLoseTheirBadBytes) {
    PlistValue::Array list{PlistValue("\u2605"), PlistValue("\xED\xA0\xBC"),
                           PlistValue(std::int64_t{3})};
    // Stored values use the compact form, with no space after a comma, unlike the list written by
    // strings.
    EXPECT_EQ(JsonWriter::value(PlistValue(list)), "[\"\u2605\",\"\uFFFD\",3]");
    EXPECT_EQ(JsonWriter::value(PlistValue("q\"")), R"("q\"")");
}

TEST(JsonWriter, NumbersAreShortAndFinite) {
    EXPECT_EQ(JsonWriter::number(3), "3");
    // Negative zero is written without its sign.
    EXPECT_EQ(JsonWriter::number(-0.0), "0");
    EXPECT_EQ(JsonWriter::number(0.1), "0.1");
    // JSON has no infinity, so a number that is not finite is written as null.
    EXPECT_EQ(JsonWriter::number(std::numeric_limits<double>::infinity()), "null");
}

}  // namespace
