#include "unicodedata/TextPresentation.h"

#include <vector>

#include "foundation/NSString.h"
#include "foundation/Utf8Validation.h"
#include "unicodedata/CodePointProperties.h"

namespace {

constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kEmojiSelector = 0xFE0F;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kKeycapMark = 0x20E3;
constexpr char32_t kFirstTag = 0xE0020;
constexpr char32_t kLastTag = 0xE007F;

using Property = CodePointProperties::Property;

bool hasProperty(char32_t codePoint, Property property) {
    return CodePointProperties::has(codePoint, property);
}

// Whether the code point after an emoji decides its presentation itself or joins it into
// an emoji sequence, where a text selector would break the sequence apart.
bool choosesPresentation(char32_t next) {
    return next == kTextSelector || next == kEmojiSelector || next == kZeroWidthJoiner ||
           next == kKeycapMark || (next >= kFirstTag && next <= kLastTag) ||
           hasProperty(next, Property::EmojiModifier);
}

}  // namespace

bool TextPresentation::isEmojiByDefault(char32_t codePoint) {
    // A skin-tone modifier only colours the emoji before it.
    if (hasProperty(codePoint, Property::RegionalIndicator) ||
        hasProperty(codePoint, Property::EmojiModifier)) {
        return false;
    }
    return hasProperty(codePoint, Property::EmojiPresentation) ||
           hasProperty(codePoint, Property::EmojiModifierBase);
}

std::string TextPresentation::textStyle(std::string_view text) {
    // Nearly every text is plain: the common case costs one pass and no copy of code points.
    bool any = false;
    for (const unsigned char byte : text) {
        // Every code point that is emoji by default lies above U+2000, so starts with a
        // lead byte of three or four bytes.
        if (byte >= 0xE2) {
            any = true;
            break;
        }
    }
    if (!any || Utf8Validation::firstInvalidByte(text)) {
        return std::string(text);
    }
    const std::vector<char32_t> codePoints = Utf8Validation::codePoints(text);
    std::string styled;
    styled.reserve(text.size() + 6);
    for (std::size_t i = 0; i < codePoints.size(); ++i) {
        NSString::appendCodePoint(codePoints[i], styled);
        // An emoji after a joiner is part of the sequence that the joiner began.
        const bool joined = i > 0 && codePoints[i - 1] == kZeroWidthJoiner;
        if (isEmojiByDefault(codePoints[i]) && !joined &&
            (i + 1 == codePoints.size() || !choosesPresentation(codePoints[i + 1]))) {
            NSString::appendCodePoint(kTextSelector, styled);
        }
    }
    return styled;
}
