/*
 * Decodes a text and applies the rule for one code point to each; the two property questions go to
 * the range tables.
 */
#include "unicodedata/GlyphCoverageRule.h"

#include "foundation/Utf8Validation.h"
#include "unicodedata/CodePointProperties.h"

bool GlyphCoverageRule::canDraw(std::string_view text, const Covers& covers) {
    // Any invalid byte refuses the whole text before decoding; an empty text passes this and the
    // loop, so it is drawable.
    if (Utf8Validation::firstInvalidByte(text)) {
        return false;
    }
    for (const char32_t codePoint : Utf8Validation::codePoints(text)) {
        if (!canDrawCharacter(codePoint, covers)) {
            return false;
        }
    }
    return true;
}

bool GlyphCoverageRule::isPrivateUse(char32_t codePoint) {
    return CodePointProperties::has(codePoint, CodePointProperties::Property::PrivateUse);
}

bool GlyphCoverageRule::needsNoGlyph(char32_t codePoint) {
    return CodePointProperties::has(codePoint, CodePointProperties::Property::DefaultIgnorable);
}
