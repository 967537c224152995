#include "xtyping/KeysymText.h"

#include <string>

#include "foundation/Utf8Validation.h"

namespace {

// The code points of well-formed UTF-8.
std::vector<char32_t> codePointsOf(std::string_view utf8) {
    std::vector<char32_t> codePoints;
    std::size_t index = 0;
    while (index < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[index]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t codePoint = length == 1   ? lead
                             : length == 2 ? lead & 0x1F
                             : length == 3 ? lead & 0x0F
                                           : lead & 0x07;
        for (std::size_t next = 1; next < length && index + next < utf8.size(); ++next) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[index + next]) & 0x3F);
        }
        codePoints.push_back(codePoint);
        index += length;
    }
    return codePoints;
}

}  // namespace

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
    const std::string mended = Utf8Validation::replacingInvalid(utf8);
    std::vector<Keysym> keysyms;
    for (char32_t codePoint : codePointsOf(mended)) {
        if (const Keysym keysym = keysymOfCodePoint(codePoint)) {
            keysyms.push_back(keysym);
        }
    }
    return keysyms;
}
