/*
 * Works out each code point's label and name once, in the constructor, from the text after invalid
 * bytes are replaced. The labels, names and lines are then read from that cached vector. A name
 * comes from the character database; where the database has none, the general category in angle
 * brackets takes its place.
 */
#include "unicodedata/SymbolDescription.h"

#include <cstdio>

#include "foundation/Utf8Validation.h"
#include "unicodedata/UnicodeCharacterNames.h"

SymbolDescription::SymbolDescription(std::string_view text)
    : text_(Utf8Validation::replacingInvalid(text)) {
    for (const char32_t value : Utf8Validation::codePoints(text_)) {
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
    // %04X pads to four digits but lets larger values grow: U+00E9, U+1F44D. Sixteen bytes hold
    // "U+", eight hexadecimal digits and the terminator.
    std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(codePoint));
    return label;
}

std::string SymbolDescription::nameOf(char32_t codePoint) {
    std::string name = UnicodeCharacterNames::name(codePoint);
    // An empty name is taken as no name, so the general category stands in: a private-use
    // character reads "<Private Use>".
    if (!name.empty()) {
        return name;
    }
    // GCC 12 wrongly warns that putting a literal in front of a string may copy overlapping
    // memory; later releases of the compiler no longer do.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    return "<" + UnicodeCharacterNames::generalCategory(codePoint) + ">";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}
