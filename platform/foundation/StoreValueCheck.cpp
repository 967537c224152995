/*
 * Checks that a value's strings, keys and nesting fit what an XML plist file can hold, and repairs
 * text by substituting U+FFFD. Text is first validated as UTF-8, then decoded one code point at a
 * time and tested against XML 1.0's ranges. The value walk uses an explicit stack and stops at the
 * first problem found.
 */
#include "foundation/StoreValueCheck.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "foundation/PlistCoder.h"
#include "foundation/Utf8Validation.h"

namespace {

// These are XML 1.0's Char ranges: surrogates, U+FFFE, U+FFFF and the C0 controls other than tab,
// line feed and carriage return fall outside.
bool isXMLCharacter(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point of the well-formed sequence at i; advances i past it.
std::uint32_t decodeAt(const std::string& text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte fixes how many continuation bytes follow, and each one adds its low 6 bits: E2
    // 82 AC gives 0x2, then 0x82, then 0x20AC.
    int continuations = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    std::uint32_t code = continuations == 0   ? lead
                         : continuations == 1 ? (lead & 0x1Fu)
                         : continuations == 2 ? (lead & 0x0Fu)
                                              : (lead & 0x07u);
    ++i;
    for (; continuations > 0; --continuations, ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    return code;
}

}  // namespace

std::optional<std::string> StoreValueCheck::problemWithText(const std::string& text) {
    // Validation comes first because decodeAt trusts its input to be well-formed.
    if (Utf8Validation::firstInvalidByte(text)) {
        return "holds text that is not UTF-8";
    }
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t c = decodeAt(text, i);
        if (!isXMLCharacter(c)) {
            char code[16];
            // %04X pads short codes, so a form feed (0xC) reads U+000C.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("holds the character ") + code + ", which a stored file cannot hold";
        }
    }
    return std::nullopt;
}

std::string StoreValueCheck::writableText(const std::string& text) {
    if (!problemWithText(text)) {
        return text;
    }
    // Invalid bytes are replaced first, so the decode loop below only sees well-formed sequences.
    const std::string wellFormed = Utf8Validation::replacingInvalid(text);
    std::string writable;
    writable.reserve(wellFormed.size());
    for (std::size_t i = 0; i < wellFormed.size();) {
        const std::size_t start = i;
        if (isXMLCharacter(decodeAt(wellFormed, i))) {
            // Copies the allowed character's original bytes instead of re-encoding it.
            writable.append(wellFormed, start, i - start);
        } else {
            writable += "\uFFFD";
        }
    }
    return writable;
}

std::optional<std::string> StoreValueCheck::problemWith(const PlistValue& value) {
    // The store's own dictionary is the first level, so a value under one of its keys
    // starts at the second. The walk keeps a stack of its own instead of recursing.
    std::vector<std::pair<const PlistValue*, int>> pending = {{&value, 2}};
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (const std::string* text = current->asString()) {
            if (auto problem = problemWithText(*text)) {
                return problem;
            }
            continue;
        }
        const PlistValue::Array* array = current->asArray();
        const PlistValue::Dictionary* dictionary = current->asDictionary();
        if (!array && !dictionary) {
            continue;
        }
        // Only containers count toward nesting: a string at depth kMaximumNesting + 1 passes,
        // while an array there fails.
        if (depth > PlistCoder::kMaximumNesting) {
            return "nests deeper than " + std::to_string(PlistCoder::kMaximumNesting) + " levels";
        }
        if (array) {
            for (const PlistValue& element : *array) {
                pending.emplace_back(&element, depth + 1);
            }
            continue;
        }
        for (const auto& [key, element] : *dictionary) {
            // Keys are checked when their dictionary is popped, before any of its values.
            if (auto problem = problemWithText(key)) {
                return problem;
            }
            pending.emplace_back(&element, depth + 1);
        }
    }
    return std::nullopt;
}
