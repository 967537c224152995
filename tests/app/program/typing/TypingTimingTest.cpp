/*
 * Checks TypingTiming, which reads an on/off setting and, once enabled, turns the gap between a
 * key release and the next typed text into a "typed in N ms" line. The tests pass nanosecond
 * stamps straight to released() and typed(), so no clock or run loop is involved.
 */
#include "program/typing/TypingTiming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(TypingTimingTest, IsAskedForByOneYesOrTrueOnly) {
    struct Case {
        const char* value;
        bool enabled;
    };
    // Only the exact strings "1", "yes" and "true" enable timing. A trailing space, "2" or an
    // unset (null) value leaves it off.
    const Case cases[] = {
        {nullptr, false}, {"", false}, {"0", false},  {"no", false},  {"2", false},
        {"1 ", false},    {"1", true}, {"yes", true}, {"true", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value ? test.value : "(unset)");
        EXPECT_EQ(TypingTiming::enabledBy(test.value), test.enabled);
    }
}

TEST(TypingTimingTest, WritesMillisecondsToTwoDecimalsRounded) {
    struct Case {
        std::int64_t nanoseconds;
        const char* line;
    };
    // Nanoseconds become hundredths of a millisecond, with halves rounded up. 4,999 ns is 0.004999
    // ms and shows 0.00, while 5,000 ns is 0.005 ms and shows 0.01. 1,995,000 ns carries over to
    // 2.00.
    const Case cases[] = {
        {0, "typed in 0.00 ms"},           {4'999, "typed in 0.00 ms"},
        {5'000, "typed in 0.01 ms"},       {420'000, "typed in 0.42 ms"},
        {1'254'999, "typed in 1.25 ms"},   {1'995'000, "typed in 2.00 ms"},
        {17'600'000, "typed in 17.60 ms"}, {1'234'567'890, "typed in 1234.57 ms"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.nanoseconds);
        EXPECT_EQ(TypingTiming::line(test.nanoseconds), test.line);
    }
}

TEST(TypingTimingTest, TimesTheFirstTextAfterEachReleaseOnly) {
    TypingTiming timing(true);
    EXPECT_EQ(timing.typed(1'000'000), std::nullopt) << "no release came before";
    timing.released(10'000'000);
    // 11.5 ms typed minus 10 ms released gives 1.5 ms.
    EXPECT_EQ(timing.typed(11'500'000), std::optional<std::string>("typed in 1.50 ms"));
    EXPECT_EQ(timing.typed(12'000'000), std::nullopt) << "the release was counted already";
    timing.released(20'000'000);
    timing.released(30'000'000);
    EXPECT_EQ(timing.typed(30'250'000), std::optional<std::string>("typed in 0.25 ms"))
        << "the last release counts";
}

TEST(TypingTimingTest, CountsAReleaseStampedAfterTheFlushAsNoTime) {
    TypingTiming timing(true);
    timing.released(5'000'000);
    // The text's stamp is 1 ms before the release's, and the negative gap is written as 0.00 ms
    // rather than as a minus value.
    EXPECT_EQ(timing.typed(4'000'000), std::optional<std::string>("typed in 0.00 ms"));
}

TEST(TypingTimingTest, SaysNothingWhenNotAskedFor) {
    TypingTiming timing(false);
    EXPECT_FALSE(timing.isEnabled());
    timing.released(10'000'000);
    // A disabled timing gives no line even when a release came before the text.
    EXPECT_EQ(timing.typed(11'000'000), std::nullopt);
}

}  // namespace
