/*
 * Tests the per-code-point description of a text. Each code point gets a U+ label of at least four
 * hex digits and its Unicode name, or a bracketed placeholder for private-use, unassigned and
 * control code points. Bytes that are not UTF-8 count as U+FFFD, both in the labels and in the
 * text the description keeps. The label line and the name lines are built from the same list.
 */
#include "unicodedata/SymbolDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row holds the input text and its expected labels and names, matched by index.
struct DescriptionCase {
    const char* what;
    std::string text;
    std::vector<std::string> labels;
    std::vector<std::string> names;
};

TEST(SymbolDescription, GivesEachCodePointWithItsNameInOrder) {
    const DescriptionCase cases[] = {
        {"a single symbol", "\u2285", {"U+2285"}, {"NOT A SUPERSET OF"}},
        {"a symbol with its text-style selector",
         "\u2600\uFE0E",
         {"U+2600", "U+FE0E"},
         {"BLACK SUN WITH RAYS", "VARIATION SELECTOR-15"}},
        {"a character beyond the BMP",
         "\U0001F004\uFE0E",
         {"U+1F004", "U+FE0E"},
         {"MAHJONG TILE RED DRAGON", "VARIATION SELECTOR-15"}},
        {"a fragment of several characters",
         ".com",
         {"U+002E", "U+0063", "U+006F", "U+006D"},
         {"FULL STOP", "LATIN SMALL LETTER C", "LATIN SMALL LETTER O", "LATIN SMALL LETTER M"}},
        {"look-alikes of the hyphen",
         "-\u2212\u2010\u2013",
         {"U+002D", "U+2212", "U+2010", "U+2013"},
         {"HYPHEN-MINUS", "MINUS SIGN", "HYPHEN", "EN DASH"}},
        {"a private-use character", "\uF8FF", {"U+F8FF"}, {"<Private Use>"}},
        {"an unassigned code point", "\u0378", {"U+0378"}, {"<Unassigned>"}},
        {"a control character", "\t", {"U+0009"}, {"<Control>"}},
        {"an ideograph, named by its code point",
         "\u4E00",
         {"U+4E00"},
         {"CJK UNIFIED IDEOGRAPH-4E00"}},
        {"the last code point", "\U0010FFFF", {"U+10FFFF"}, {"<Unassigned>"}},
        {"bytes that are not UTF-8",
         "a\xFF",
         {"U+0061", "U+FFFD"},
         {"LATIN SMALL LETTER A", "REPLACEMENT CHARACTER"}},
        {"nothing", "", {}, {}},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SymbolDescription description(c.text);
        EXPECT_EQ(description.labels(), c.labels);
        EXPECT_EQ(description.names(), c.names);
        // codePoints must hold one value per label, so the three lists line up.
        ASSERT_EQ(description.codePoints().size(), c.labels.size());
    }
}

TEST(SymbolDescription, WritesTheLabelsOnOneLineAndEachNameOnALineOfItsOwn) {
    const SymbolDescription description("\u2600\uFE0E");
    EXPECT_EQ(description.text(), "\u2600\uFE0E");
    // Labels are joined by single spaces.
    EXPECT_EQ(description.labelLine(), "U+2600 U+FE0E");
    EXPECT_EQ(description.lines(), (std::vector<std::string>{"U+2600 BLACK SUN WITH RAYS",
                                                             "U+FE0E VARIATION SELECTOR-15"}));
}

TEST(SymbolDescription, KeepsTheTextWellFormed) {
    // The tooltip and the JSON of print show the text, so it never carries bad bytes.
    EXPECT_EQ(SymbolDescription("a\xFF").text(), "a\uFFFD");
    // This three-byte run becomes a single replacement character, not three.
    EXPECT_EQ(SymbolDescription("\xED\xA0\x80").labels(), (std::vector<std::string>{"U+FFFD"}));
}

}  // namespace
