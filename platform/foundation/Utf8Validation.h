#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checks and mends UTF-8 that comes from outside: a script's lines, a store's strings.
// Well formed means what the Unicode standard calls so: no overlong forms, no surrogates
// (not even the three-byte form of one that a cut through a pair leaves), nothing beyond
// U+10FFFF.
class Utf8Validation {
public:
    // The offset of the first byte that is not part of a well-formed sequence, or none.
    static std::optional<std::size_t> firstInvalidByte(std::string_view text);
    // The text with each ill-formed part replaced by U+FFFD: a surrogate's three bytes by
    // one, any other bad sequence by one for each maximal part of it, as the Unicode
    // standard recommends. Well-formed text comes back unchanged.
    static std::string replacingInvalid(std::string_view text);
    // The text's code points in order, each ill-formed part read as U+FFFD as above.
    static std::vector<char32_t> codePoints(std::string_view text);
};
