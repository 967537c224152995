/*
 * Tests CodePointProperties::has in two ways. The first checks a handful of chosen code points.
 * The second checks every code point from 0 to 0x10FFFF against ICU: private use against ICU's
 * general category, and the other properties against ICU's binary properties.
 */
#include "unicodedata/CodePointProperties.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace {

using Property = CodePointProperties::Property;

TEST(CodePointProperties, KnownCodePoints) {
    const struct {
        char32_t codePoint;
        Property property;
        bool expected;
    } cases[] = {
        {0xE000, Property::PrivateUse, true},         {0x10FFFD, Property::PrivateUse, true},
        {U'A', Property::PrivateUse, false},          {0x00AD, Property::DefaultIgnorable, true},
        {0xFE0F, Property::DefaultIgnorable, true},   {U' ', Property::DefaultIgnorable, false},
        {0x1F600, Property::EmojiPresentation, true}, {0x2764, Property::EmojiPresentation, false},
        {0x1F3FB, Property::EmojiModifier, true},     {0x1F44D, Property::EmojiModifierBase, true},
        {0x1F1E6, Property::RegionalIndicator, true}, {0x1F1E5, Property::RegionalIndicator, false},
        {0x110000, Property::PrivateUse, false},
    };
    // 0x110000 in the list is one past the last Unicode code point, so it has no property.
    for (const auto& item : cases) {
        SCOPED_TRACE(static_cast<unsigned>(item.codePoint));
        EXPECT_EQ(CodePointProperties::has(item.codePoint, item.property), item.expected);
    }
}

// The tables are written from ICU at build time; they must say what ICU says of every code
// point.
TEST(CodePointProperties, AgreeWithICUEverywhere) {
    const struct {
        Property property;
        UProperty icu;
    } properties[] = {
        {Property::DefaultIgnorable, UCHAR_DEFAULT_IGNORABLE_CODE_POINT},
        {Property::EmojiPresentation, UCHAR_EMOJI_PRESENTATION},
        {Property::EmojiModifier, UCHAR_EMOJI_MODIFIER},
        {Property::EmojiModifierBase, UCHAR_EMOJI_MODIFIER_BASE},
        {Property::RegionalIndicator, UCHAR_REGIONAL_INDICATOR},
    };
    int disagreements = 0;
    // The walk stops after five disagreements, so a broken table reports a few failures rather
    // than one for each of over a million code points.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF && disagreements < 5; ++codePoint) {
        const auto icuCodePoint = static_cast<UChar32>(codePoint);
        // Private use is judged by ICU's general category rather than by a binary property.
        const bool privateUse = u_charType(icuCodePoint) == U_PRIVATE_USE_CHAR;
        if (CodePointProperties::has(codePoint, Property::PrivateUse) != privateUse) {
            ADD_FAILURE() << "private use of U+" << std::hex << static_cast<unsigned>(codePoint);
            ++disagreements;
        }
        for (const auto& item : properties) {
            if (CodePointProperties::has(codePoint, item.property) !=
                static_cast<bool>(u_hasBinaryProperty(icuCodePoint, item.icu))) {
                ADD_FAILURE() << "property " << static_cast<int>(item.property) << " of U+"
                              << std::hex << static_cast<unsigned>(codePoint);
                ++disagreements;
            }
        }
    }
}

}  // namespace
