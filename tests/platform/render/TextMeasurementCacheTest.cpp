/*
 * Tests that the cache keeps each size under its text, its font and its wrap and height limits,
 * and answers only for that exact match. The second test fills the cache to kMostFonts fonts, then
 * checks that one more font empties it, and that after a restart or clear() a reused font number
 * never answers for an earlier font.
 */
#include "render/TextMeasurementCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every font shares one family list, so the cache must tell fonts apart by size and boldness
// alone.
FontDescription fontOfSize(CGFloat size, bool bold = false) {
    return FontDescription{"DejaVu Sans, Symbola, Noto Sans Math", size, bold};
}

TEST(TextMeasurementCache, KeepsEachSizeUnderItsTextFontAndLimits) {
    TextMeasurementCache cache;
    cache.insert("∑", fontOfSize(22), std::nullopt, std::nullopt, CGSizeMake(14, 26));
    cache.insert("∑", fontOfSize(30), std::nullopt, std::nullopt, CGSizeMake(19, 35));
    cache.insert("∑", fontOfSize(22, true), std::nullopt, std::nullopt, CGSizeMake(15, 26));
    cache.insert("∑", fontOfSize(22), 10.0, std::nullopt, CGSizeMake(10, 52));
    EXPECT_EQ(cache.find("∑", fontOfSize(22), std::nullopt, std::nullopt), CGSizeMake(14, 26));
    EXPECT_EQ(cache.find("∑", fontOfSize(30), std::nullopt, std::nullopt), CGSizeMake(19, 35));
    EXPECT_EQ(cache.find("∑", fontOfSize(22, true), std::nullopt, std::nullopt),
              CGSizeMake(15, 26));
    EXPECT_EQ(cache.find("∑", fontOfSize(22), 10.0, std::nullopt), CGSizeMake(10, 52));
    // A height limit makes a different key from no limit, so the unlimited size is not returned.
    EXPECT_EQ(cache.find("∑", fontOfSize(22), std::nullopt, 40.0), std::nullopt);
    EXPECT_EQ(cache.find("∑", fontOfSize(26), std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(cache.find("∫", fontOfSize(22), std::nullopt, std::nullopt), std::nullopt);
    // Four inserts under distinct keys give four entries; lookups add none.
    EXPECT_EQ(cache.size(), 4u);
}

// Fonts are numbered in the order they come; once the cache starts afresh the numbers are
// given out again, and no size kept under an earlier font may answer for a later one.
TEST(TextMeasurementCache, StartsAfreshPastItsFontsWithoutMixingThemUp) {
    TextMeasurementCache cache;
    // Sizes 10 up to 10 + kMostFonts - 1 are each a new font, filling the cache exactly to its
    // limit.
    for (std::size_t i = 0; i < TextMeasurementCache::kMostFonts; ++i) {
        cache.insert("∑", fontOfSize(10 + static_cast<CGFloat>(i)), std::nullopt, std::nullopt,
                     CGSizeMake(static_cast<CGFloat>(i), 1));
    }
    EXPECT_EQ(cache.size(), TextMeasurementCache::kMostFonts);
    // Size 12 is the font inserted at i = 2, so its width is 2.
    EXPECT_EQ(cache.find("∑", fontOfSize(12), std::nullopt, std::nullopt), CGSizeMake(2, 1));
    // One font past kMostFonts makes the cache start afresh, keeping only this size.
    cache.insert("∑", fontOfSize(100), std::nullopt, std::nullopt, CGSizeMake(70, 90));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find("∑", fontOfSize(10), std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(cache.find("∑", fontOfSize(100), std::nullopt, std::nullopt), CGSizeMake(70, 90));
    cache.clear();
    EXPECT_EQ(cache.find("∑", fontOfSize(100), std::nullopt, std::nullopt), std::nullopt);
    // Size 10 may now get the number that size 100 had, yet size 100 must still miss.
    cache.insert("∑", fontOfSize(10), std::nullopt, std::nullopt, CGSizeMake(7, 12));
    EXPECT_EQ(cache.find("∑", fontOfSize(100), std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(cache.find("∑", fontOfSize(10), std::nullopt, std::nullopt), CGSizeMake(7, 12));
}

}  // namespace
