/*
 * Checks that an upper-case Unicode name becomes sentence case. The first letter stays capital and
 * the other words go lower case. A letter named by CAPITAL LETTER, acronyms such as CJK and OK,
 * and the digits after a hyphen keep their case. Bracketed names, a single letter and the empty
 * name pass through unchanged.
 */
#include "unicodedata/SentenceCaseName.h"

#include <gtest/gtest.h>

TEST(SentenceCaseNameTest, WritesANameAsASentenceAndKeepsWhatIsReadLetterByLetter) {
    const struct {
        const char* name;
        const char* sentence;
    } cases[] = {
        {"SERVICE MARK", "Service mark"},
        {"LEFT-POINTING DOUBLE ANGLE QUOTATION MARK", "Left-pointing double angle quotation mark"},
        // The letter a capital letter's name names is that capital.
        {"LATIN CAPITAL LETTER A WITH GRAVE", "Latin capital letter A with grave"},
        {"GREEK CAPITAL LETTER OMEGA", "Greek capital letter Omega"},
        {"LATIN SMALL LETTER A", "Latin small letter a"},
        {"CJK UNIFIED IDEOGRAPH-4E00", "CJK unified ideograph-4E00"},
        {"VARIATION SELECTOR-15", "Variation selector-15"},
        {"SQUARED OK", "Squared OK"},
        {"<Private Use>", "<Private Use>"},
        {"X", "X"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sentenceCaseName(c.name), c.sentence);
    }
}
