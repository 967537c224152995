/*
 * Checks the NSString helpers that measure and cut UTF-8 text in UTF-16 code units, and that fill
 * %@, %ld and %.1f format strings from a braced list of values.
 */
#include "foundation/NSString.h"

#include <gtest/gtest.h>

TEST(NSString, LengthCountsUTF16CodeUnits) {
    struct Case {
        const char* text;
        std::size_t units;
    } cases[] = {
        {"", 0},       {"abc", 3}, {".com", 4}, {"\u2600\uFE0E", 2}, {"\U0001F004\uFE0E", 3},
        {"\u00e9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NSString::length(c.text), c.units);
    }
}

TEST(NSString, CuttingAtAUnitAndJoiningGivesTheStringBack) {
    const std::string text = "a\U0001F004\uFE0Eb";
    // The text is 5 units long (a, a surrogate pair, U+FE0E, b). The loop runs to 6, so it cuts
    // inside the pair at 2 and past the end at 6, and every split must still join back to the same
    // bytes.
    for (std::size_t i = 0; i <= NSString::length(text) + 1; ++i) {
        SCOPED_TRACE(i);
        const std::string joined = NSString::stringWithFormat(
            "%@%@", {NSString::substringToIndex(text, i), NSString::substringFromIndex(text, i)});
        EXPECT_EQ(joined, text);
    }
    EXPECT_EQ(NSString::substringToIndex("\u2600\uFE0E", 1), "\u2600");
    EXPECT_EQ(NSString::substringFromIndex("ab", 5), "");
}

TEST(NSString, FormatsObjectsIntegersAndReals) {
    EXPECT_EQ(
        NSString::stringWithFormat("Copy handler, label: \u201c%@\u201d.", {std::string("\u2605")}),
        "Copy handler, label: \u201c\u2605\u201d.");
    EXPECT_EQ(NSString::stringWithFormat("%@%@%@",
                                         {std::string("a"), std::string("X"), std::string("b")}),
              "aXb");
    // 0.25 lies exactly between 0.2 and 0.3 and is expected as 0.2; %% gives one percent sign.
    EXPECT_EQ(NSString::stringWithFormat("%ld items, %.1f s, 100%%", {42LL, 0.25}),
              "42 items, 0.2 s, 100%");
    // With no values, %@ is filled with (null).
    EXPECT_EQ(NSString::stringWithFormat("%@", {}), "(null)");
}
