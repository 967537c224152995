// Writes the code point properties that drawing asks of every text, as tables of ranges
// taken from ICU at build time, so that the program need not touch ICU to draw:
//   glyphboard_unicodetables OUTPUT.inc
// The output is included by platform/unicodedata/CodePointProperties.cpp.
#include <unicode/uchar.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace {

constexpr UChar32 kLastCodePoint = 0x10FFFF;

void writeTable(std::ostream& out, const char* name, const std::function<bool(UChar32)>& has) {
    out << "constexpr CodePointRange " << name << "[] = {\n";
    UChar32 first = -1;
    for (UChar32 codePoint = 0; codePoint <= kLastCodePoint + 1; ++codePoint) {
        const bool inside = codePoint <= kLastCodePoint && has(codePoint);
        if (inside && first < 0) {
            first = codePoint;
        } else if (!inside && first >= 0) {
            out << "    {0x" << std::hex << first << ", 0x" << codePoint - 1 << std::dec << "},\n";
            first = -1;
        }
    }
    out << "};\n";
}

std::function<bool(UChar32)> property(UProperty which) {
    return [which](UChar32 codePoint) { return u_hasBinaryProperty(codePoint, which) != 0; };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: glyphboard_unicodetables OUTPUT\n";
        return 2;
    }
    const std::string temporary = std::string(argv[1]) + ".new";
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Written by glyphboard_unicodetables from ICU " << U_ICU_VERSION
        << "; do not edit.\n";
    writeTable(out, "kPrivateUse",
               [](UChar32 codePoint) { return u_charType(codePoint) == U_PRIVATE_USE_CHAR; });
    writeTable(out, "kDefaultIgnorable", property(UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
    writeTable(out, "kEmojiPresentation", property(UCHAR_EMOJI_PRESENTATION));
    writeTable(out, "kEmojiModifier", property(UCHAR_EMOJI_MODIFIER));
    writeTable(out, "kEmojiModifierBase", property(UCHAR_EMOJI_MODIFIER_BASE));
    writeTable(out, "kRegionalIndicator", property(UCHAR_REGIONAL_INDICATOR));
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::cerr << "glyphboard_unicodetables: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
