#include "foundation/ErrorText.h"

#include <array>
#include <cstdio>

#include "foundation/Utf8Validation.h"

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The bytes a sequence led by this byte takes, or 1 for a byte that leads none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    return 1;
}

// The code point of a well-formed sequence.
char32_t decode(std::string_view sequence) {
    static constexpr std::array<unsigned char, 5> kLeadMask{0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(sequence[0]) & kLeadMask[sequence.size()];
    for (std::size_t k = 1; k < sequence.size(); ++k) {
        value = (value << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
    }
    return value;
}

// A character a terminal would act on, or show as a line break, rather than print.
bool needsEscape(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

void appendEscape(char32_t c, std::string& out) {
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "\\u%04X", static_cast<unsigned>(c));
    out += buffer.data();
}

void appendInvalidByte(unsigned char byte, std::string& out) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "\\x%02X", byte);
    out += buffer.data();
}

struct Escaped {
    std::string text;
    bool cut = false;
};

// The escaped text and whether it was cut; quotes and backslashes are escaped only when
// the text goes between quotes.
Escaped escape(std::string_view input, std::size_t limit, bool inQuotes) {
    Escaped escaped;
    std::string& out = escaped.text;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < input.size()) {
        if (characters == limit) {
            escaped.cut = true;
            return escaped;
        }
        ++characters;
        const auto lead = static_cast<unsigned char>(input[i]);
        const std::size_t length = sequenceLength(lead);
        const std::string_view sequence = input.substr(i, length);
        if (sequence.size() < length || Utf8Validation::firstInvalidByte(sequence)) {
            appendInvalidByte(lead, out);
            ++i;
            continue;
        }
        i += length;
        const char32_t c = decode(sequence);
        if (needsEscape(c)) {
            appendEscape(c, out);
        } else if (inQuotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            out += sequence;
        }
    }
    return escaped;
}

}  // namespace

std::string ErrorText::quoted(std::string_view input, std::size_t limit) {
    const Escaped escaped = escape(input, limit, true);
    // The ellipsis of a cut stands after the closing quote, so that it cannot be taken
    // for a character of the input.
    return "\"" + escaped.text + "\"" + (escaped.cut ? std::string(kEllipsis) : "");
}

std::string ErrorText::escaped(std::string_view input, std::size_t limit) {
    const Escaped escaped = escape(input, limit, false);
    return escaped.cut ? escaped.text + std::string(kEllipsis) : escaped.text;
}
