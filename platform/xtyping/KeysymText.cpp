#include "xtyping/KeysymText.h"

#include <string>

#include "foundation/Utf8Validation.h"

KeysymText::Keysym KeysymText::keysymOfCodePoint(char32_t codePoint) {
    if (codePoint == U'\n') {
        return kReturn;
    }
    if (codePoint == U'\t') {
        return kTab;
    }
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || codePoint > 0x10FFFF) {
        return 0;
    }
    // Latin-1 has keysyms of its own, equal to the code point; every other character has
    // the Unicode keysym.
    if (codePoint < 0x100) {
        return codePoint;
    }
    return 0x01000000 + codePoint;
}

std::vector<KeysymText::Keysym> KeysymText::keysymsOf(std::string_view utf8) {
    std::vector<Keysym> keysyms;
    for (char32_t codePoint : Utf8Validation::codePoints(utf8)) {
        if (const Keysym keysym = keysymOfCodePoint(codePoint)) {
            keysyms.push_back(keysym);
        }
    }
    return keysyms;
}
