#include "vktyping/TextKeysyms.h"

#include <xkbcommon/xkbcommon.h>

#include "foundation/Utf8Validation.h"

TextKeysyms::Keysym TextKeysyms::keysymOfCodePoint(char32_t codePoint) {
    if (codePoint == U'\n') {
        return kReturn;
    }
    if (codePoint == U'\t') {
        return kTab;
    }
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
        return 0;
    }
    return xkb_utf32_to_keysym(codePoint);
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
