#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Helpers for UTF-8 strings where the platform counts UTF-16 code units: lengths, and
// cutting a string at a unit position. A cut inside a surrogate pair keeps the half
// that lies on the kept side as a lone surrogate (written as a three-byte sequence, as
// WTF-8 does), so that cutting and joining again gives back the same string.
class NSString {
public:
    static std::size_t length(std::string_view utf8);
    static std::string substringToIndex(std::string_view utf8, std::size_t index);
    static std::string substringFromIndex(std::string_view utf8, std::size_t index);

    static std::u16string toUTF16(std::string_view utf8);
    // Joins the two halves of a surrogate pair that were cut apart and concatenated
    // again into one four-byte sequence.
    static std::string normalizeSurrogates(std::string_view utf8);
    static std::string fromUTF16(std::u16string_view utf16);
    // Appends one code point (or a lone surrogate) as UTF-8.
    static void appendCodePoint(char32_t codePoint, std::string& utf8);

    // printf-like formatting with the platform's %@ for an object (here: a string).
    // Supported: %@, %d %i %ld %li %lld %u %lu %llu %zu (integers), %f and %.Nf (reals),
    // %%. Arguments are taken in order. The result has its surrogate halves joined.
    using FormatArgument = std::variant<std::string, long long, unsigned long long, double>;
    static std::string stringWithFormat(std::string_view format,
                                        const std::vector<FormatArgument>& arguments);
};
