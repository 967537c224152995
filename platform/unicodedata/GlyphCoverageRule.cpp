#include "unicodedata/GlyphCoverageRule.h"

#include "foundation/Utf8Validation.h"
#include "unicodedata/CodePointProperties.h"

bool GlyphCoverageRule::canDraw(std::string_view text, const Covers& covers) {
    if (Utf8Validation::firstInvalidByte(text)) {
        return false;
    }
    for (const char32_t codePoint : Utf8Validation::codePoints(text)) {
        if (isPrivateUse(codePoint)) {
            return false;
        }
        if (!needsNoGlyph(codePoint) && !covers(codePoint)) {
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
