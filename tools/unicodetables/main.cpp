// Writes the code point properties that drawing asks of every text, and Unicode's blocks with
// the characters of each that can be browsed, as tables taken from ICU at build time, so that
// the program need not touch ICU to draw or to browse:
//   glyphboard_unicodetables PROPERTIES.inc BLOCKS.inc BLOCKS.TXT
// The blocks' names are Unicode's own, from its Blocks.txt ("Greek and Coptic", "Latin-1
// Supplement"), where ICU's are identifiers ("Greek_And_Coptic", "Latin_1_Supplement").
// The outputs are included by platform/unicodedata/CodePointProperties.cpp and
// platform/unicodedata/UnicodeBlocks.cpp.
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>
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

// A character a person can pick from a block: assigned, and neither a control, a surrogate,
// private use nor one that shows nothing (joiners, variation selectors, tags).
bool browsable(UChar32 codePoint) {
    switch (u_charType(codePoint)) {
        case U_UNASSIGNED:
        case U_CONTROL_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
            return false;
        default:
            return u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) == 0;
    }
}

// The character that stands for a block in the index strip: its first letter, else its first
// symbol, number or punctuation, else its first browsable character; none when it has none.
UChar32 representative(UChar32 first, UChar32 last) {
    constexpr std::uint32_t kPreferred[] = {U_GC_L_MASK, U_GC_S_MASK, U_GC_N_MASK, U_GC_P_MASK};
    for (const std::uint32_t mask : kPreferred) {
        for (UChar32 codePoint = first; codePoint <= last; ++codePoint) {
            if (browsable(codePoint) && (U_GET_GC_MASK(codePoint) & mask) != 0) {
                return codePoint;
            }
        }
    }
    for (UChar32 codePoint = first; codePoint <= last; ++codePoint) {
        if (browsable(codePoint)) {
            return codePoint;
        }
    }
    return -1;
}

// Unicode's names of the blocks by their first code point, from Blocks.txt's lines
// "0370..03FF; Greek and Coptic"; none when the file cannot be read.
std::map<UChar32, std::string> readBlockNames(const std::string& path) {
    std::map<UChar32, std::string> names;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const auto dots = line.find("..");
        const auto semicolon = line.find(';');
        if (line.empty() || line[0] == '#' || dots == std::string::npos ||
            semicolon == std::string::npos) {
            continue;
        }
        const auto first = static_cast<UChar32>(std::stoul(line.substr(0, dots), nullptr, 16));
        const auto start = line.find_first_not_of(' ', semicolon + 1);
        const auto end = line.find_last_not_of(" \r");
        if (start != std::string::npos && end >= start) {
            names[first] = line.substr(start, end - start + 1);
        }
    }
    return names;
}

// ICU's long name of the block, with spaces for its underscores: "Box Drawing".
std::string blockName(int block) {
    const char* name = u_getPropertyValueName(UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
    std::string spaced = name ? name : "";
    for (char& c : spaced) {
        if (c == '_') {
            c = ' ';
        }
    }
    return spaced;
}

// Every block in code point order, with the name and range, and the browsable characters
// as ranges.
void writeBlocks(std::ostream& out, const std::map<UChar32, std::string>& names) {
    out << "constexpr UnicodeBlockRow kBlocks[] = {\n";
    UChar32 first = 0;
    for (UChar32 codePoint = 1; codePoint <= kLastCodePoint + 1; ++codePoint) {
        const int block = ublock_getCode(first);
        if (codePoint <= kLastCodePoint && ublock_getCode(codePoint) == block) {
            continue;
        }
        // A block without a browsable character (surrogates, private use) stands for itself.
        const UChar32 shown = std::max(first, representative(first, codePoint - 1));
        if (block != UBLOCK_NO_BLOCK) {
            out << "    {0x" << std::hex << first << ", 0x" << codePoint - 1 << ", 0x" << shown
                << std::dec << ", \"" << (names.count(first) ? names.at(first) : blockName(block))
                << "\"},\n";
        }
        first = codePoint;
    }
    out << "};\n";
    writeTable(out, "kBrowsable", browsable);
}

bool writeFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    const std::string temporary = path + ".new";
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Written by glyphboard_unicodetables from ICU " << U_ICU_VERSION
        << "; do not edit.\n";
    write(out);
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "glyphboard_unicodetables: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: glyphboard_unicodetables PROPERTIES BLOCKS BLOCKS.TXT\n";
        return 2;
    }
    const std::map<UChar32, std::string> names = readBlockNames(argv[3]);
    if (names.empty()) {
        std::cerr << "glyphboard_unicodetables: no block names in " << argv[3]
                  << ": install unicode-data\n";
        return 1;
    }
    const bool properties = writeFile(argv[1], [](std::ostream& out) {
        writeTable(out, "kPrivateUse",
                   [](UChar32 codePoint) { return u_charType(codePoint) == U_PRIVATE_USE_CHAR; });
        writeTable(out, "kDefaultIgnorable", property(UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
        writeTable(out, "kEmojiPresentation", property(UCHAR_EMOJI_PRESENTATION));
        writeTable(out, "kEmojiModifier", property(UCHAR_EMOJI_MODIFIER));
        writeTable(out, "kEmojiModifierBase", property(UCHAR_EMOJI_MODIFIER_BASE));
        writeTable(out, "kRegionalIndicator", property(UCHAR_REGIONAL_INDICATOR));
    });
    return properties &&
                   writeFile(argv[2], [&names](std::ostream& out) { writeBlocks(out, names); })
               ? 0
               : 1;
}
