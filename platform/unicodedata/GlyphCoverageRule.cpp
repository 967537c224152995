#include "unicodedata/GlyphCoverageRule.h"

#include <unicode/uchar.h>

#include "foundation/Utf8Validation.h"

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
    return u_charType(static_cast<UChar32>(codePoint)) == U_PRIVATE_USE_CHAR;
}

bool GlyphCoverageRule::needsNoGlyph(char32_t codePoint) {
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}
