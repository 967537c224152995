#include "unicodedata/SymbolDescription.h"

#include <cstdio>

#include "foundation/Utf8Validation.h"
#include "unicodedata/UnicodeCharacterNames.h"

namespace {

// The code points of well-formed UTF-8.
std::vector<char32_t> decode(std::string_view utf8) {
    std::vector<char32_t> codePoints;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t value = lead & kLeadBits[length];
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        codePoints.push_back(value);
        i += length;
    }
    return codePoints;
}

}  // namespace

SymbolDescription::SymbolDescription(std::string_view text)
    : text_(Utf8Validation::replacingInvalid(text)) {
    for (const char32_t value : decode(text_)) {
        codePoints_.push_back({value, labelOf(value), nameOf(value)});
    }
}

std::vector<std::string> SymbolDescription::labels() const {
    std::vector<std::string> result;
    for (const CodePoint& codePoint : codePoints_) {
        result.push_back(codePoint.label);
    }
    return result;
}

std::vector<std::string> SymbolDescription::names() const {
    std::vector<std::string> result;
    for (const CodePoint& codePoint : codePoints_) {
        result.push_back(codePoint.name);
    }
    return result;
}

std::string SymbolDescription::labelLine() const {
    std::string line;
    for (const CodePoint& codePoint : codePoints_) {
        line += (line.empty() ? "" : " ") + codePoint.label;
    }
    return line;
}

std::vector<std::string> SymbolDescription::lines() const {
    std::vector<std::string> result;
    for (const CodePoint& codePoint : codePoints_) {
        result.push_back(codePoint.label + " " + codePoint.name);
    }
    return result;
}

std::string SymbolDescription::labelOf(char32_t codePoint) {
    char label[16];
    std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(codePoint));
    return label;
}

std::string SymbolDescription::nameOf(char32_t codePoint) {
    std::string name = UnicodeCharacterNames::name(codePoint);
    if (!name.empty()) {
        return name;
    }
    return "<" + UnicodeCharacterNames::generalCategory(codePoint) + ">";
}
