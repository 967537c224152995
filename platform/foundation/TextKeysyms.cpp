#include "foundation/TextKeysyms.h"

#include "foundation/Utf8Validation.h"

namespace {

// Where the Unicode keysyms begin: the code point plus this.
constexpr TextKeysyms::Keysym kUnicodeKeysymBase = 0x01000000;

bool isControl(char32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

// Surrogates and numbers past the last code point are no characters.
bool isCharacter(char32_t codePoint) {
    return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

}  // namespace

TextKeysyms::Keysym TextKeysyms::keysymOfCodePoint(char32_t codePoint) {
    if (codePoint == U'\n') {
        return kReturn;
    }
    if (codePoint == U'\t') {
        return kTab;
    }
    if (isControl(codePoint) || !isCharacter(codePoint)) {
        return 0;
    }
    // Latin-1 has keysyms of its own, equal to the code point.
    if (codePoint < 0x100) {
        return codePoint;
    }
    return kUnicodeKeysymBase + codePoint;
}

std::vector<TextKeysyms::Keysym> TextKeysyms::keysymsOf(std::string_view utf8) {
    std::vector<Keysym> keysyms;
    for (const char32_t codePoint : Utf8Validation::codePoints(utf8)) {
        if (const Keysym keysym = keysymOfCodePoint(codePoint)) {
            keysyms.push_back(keysym);
        }
    }
    return keysyms;
}
