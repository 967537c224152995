/*
 * Walks UTF-8 one sequence at a time through sequenceAt, which the check and the mending share so
 * that both agree on where a bad part ends. firstInvalidByte stops at the first bad sequence.
 * replacingInvalid copies good sequences and writes U+FFFD for bad ones. codePoints mends first
 * and then decodes the mended text, whose well-formedness lets it read each sequence's length from
 * its lead byte alone.
 */
#include "foundation/Utf8Validation.h"

namespace {

// The UTF-8 form of U+FFFD, three bytes.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

struct Sequence {
    std::size_t length;  // bytes taken: the whole sequence, or the maximal bad part of one
    bool wellFormed;
};

bool within(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// The sequence that starts at i, after the table of well-formed byte sequences: the lead
// byte decides how many continuation bytes follow and the range of the first of them.
Sequence sequenceAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t continuations = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
    if (within(lead, 0xC2, 0xDF)) {
        continuations = 1;
    } else if (within(lead, 0xE0, 0xEF)) {
        continuations = 2;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // be a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (within(lead, 0xF0, 0xF4)) {
        continuations = 3;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF are each one bad byte.
        return {1, false};
    }
    std::size_t length = 1;
    for (std::size_t k = 1; k <= continuations; ++k) {
        // A sequence cut off by the end of the text is bad, and its length counts the bytes
        // present: "E2 82" at the end is one bad part of two bytes.
        if (i + k >= text.size()) {
            return {length, false};
        }
        const auto byte = static_cast<unsigned char>(text[i + k]);
        // Only the first continuation has the narrowed range. "E0 80" fails here with length 1, so
        // E0 and then 80 each become a bad part.
        if (!within(byte, k == 1 ? low : 0x80, k == 1 ? high : 0xBF)) {
            return {length, false};
        }
        ++length;
    }
    return {length, true};
}

// The three bytes that a lone surrogate takes when it is written like a character.
bool isEncodedSurrogateAt(std::string_view text, std::size_t i) {
    return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xED &&
           within(static_cast<unsigned char>(text[i + 1]), 0xA0, 0xBF) &&
           within(static_cast<unsigned char>(text[i + 2]), 0x80, 0xBF);
}

}  // namespace

std::optional<std::size_t> Utf8Validation::firstInvalidByte(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Sequence sequence = sequenceAt(text, i);
        if (!sequence.wellFormed) {
            return i;
        }
        i += sequence.length;
    }
    return std::nullopt;
}

std::string Utf8Validation::replacingInvalid(std::string_view text) {
    std::string out;
    // Only a guess: each bad byte grows to three bytes of U+FFFD.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Sequence sequence = sequenceAt(text, i);
        if (sequence.wellFormed) {
            out += text.substr(i, sequence.length);
            i += sequence.length;
        } else {
            out += kReplacementCharacter;
            // "ED A0 80" is refused by sequenceAt one byte at a time, which would give three
            // U+FFFD; skipping all three gives one.
            i += isEncodedSurrogateAt(text, i) ? 3 : sequence.length;
        }
    }
    return out;
}

std::vector<char32_t> Utf8Validation::codePoints(std::string_view text) {
    const std::string mended = replacingInvalid(text);
    std::vector<char32_t> result;
    std::size_t index = 0;
    while (index < mended.size()) {
        const auto lead = static_cast<unsigned char>(mended[index]);
        // The mended text has no bad leads: C2 to DF take 2 bytes, E0 to EF 3, F0 to F4 4.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        // kLeadBits is indexed by length. "E2 82 AC" gives 0x02, then 0x82, then 0x20AC.
        char32_t value = lead & kLeadBits[length];
        for (std::size_t next = 1; next < length && index + next < mended.size(); ++next) {
            value = (value << 6) | (static_cast<unsigned char>(mended[index + next]) & 0x3F);
        }
        result.push_back(value);
        index += length;
    }
    return result;
}
