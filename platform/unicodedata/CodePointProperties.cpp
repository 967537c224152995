/*
 * Answers each property question by a binary search in that property's own table of inclusive code
 * point ranges, from UnicodePropertyTables.inc.
 */
#include "unicodedata/CodePointProperties.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

#include "UnicodePropertyTables.inc"

// Needs ranges sorted by first and not overlapping: only the last range starting at or before the
// code point can hold it. With ranges {0x41,0x5A} and {0x61,0x7A}, 0x60 finds the second range as
// after, and fails because 0x60 > 0x5A.
bool inRanges(std::span<const CodePointRange> ranges, char32_t codePoint) {
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), codePoint,
        [](char32_t value, const CodePointRange& range) { return value < range.first; });
    return after != ranges.begin() && codePoint <= std::prev(after)->last;
}

}  // namespace

bool CodePointProperties::has(char32_t codePoint, Property property) {
    switch (property) {
        case Property::PrivateUse:
            return inRanges(kPrivateUse, codePoint);
        case Property::DefaultIgnorable:
            return inRanges(kDefaultIgnorable, codePoint);
        case Property::EmojiPresentation:
            return inRanges(kEmojiPresentation, codePoint);
        case Property::EmojiModifier:
            return inRanges(kEmojiModifier, codePoint);
        case Property::EmojiModifierBase:
            return inRanges(kEmojiModifierBase, codePoint);
        case Property::RegionalIndicator:
            return inRanges(kRegionalIndicator, codePoint);
    }
    return false;
}
