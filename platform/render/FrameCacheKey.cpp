/*
 * Turns a FrameCacheKey into text of one "name=value" line per field and back. A single table of
 * field names and member pointers drives both directions, so both walk the fields in the same
 * order. The type of each member pointer picks how its value is written: strings as they are with
 * newlines turned to spaces, ints in decimal, 64-bit digests in hexadecimal, and the scale as the
 * hexadecimal bits of its double. parse() demands exactly those lines, in that order, with nothing
 * after them.
 */
#include "render/FrameCacheKey.h"

#include <charconv>
#include <cstring>
#include <string>
#include <variant>

namespace {

// Each field and the member it fills, in the order the file holds them; a file with any
// other set is refused. Numbers are written in decimal, digests in hexadecimal and the scale
// as the bits of its double, so that reading it back is exact.
using Member = std::variant<std::string FrameCacheKey::*, int FrameCacheKey::*,
                            double FrameCacheKey::*, std::uint64_t FrameCacheKey::*>;

struct FieldRow {
    const char* name;
    Member member;
};

// Reordering or renaming a row changes the text, and a file written with the old table then fails
// to parse, which FrameCache::decode() refuses as damaged.
const FieldRow kFields[] = {
    {"program", &FrameCacheKey::program},       {"width", &FrameCacheKey::pixelWidth},
    {"height", &FrameCacheKey::pixelHeight},    {"scale", &FrameCacheKey::scale},
    {"appearance", &FrameCacheKey::appearance}, {"store", &FrameCacheKey::store},
    {"fonts", &FrameCacheKey::fonts},           {"settings", &FrameCacheKey::settings},
};

template <class... Ways>
struct Overloaded : Ways... {
    using Ways::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's arguments.
template <class... Ways>
Overloaded(Ways...) -> Overloaded<Ways...>;

template <typename Number>
bool parseNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty()) {
        return false;
    }
    // The whole text must be consumed and fit the type, so "12x", "" and an int beyond its range
    // all fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseScale(std::string_view text, double& scale) {
    // Written as the bits of the double, so that reading it back is exact.
    std::uint64_t bits = 0;
    if (!parseNumber(text, bits, 16)) {
        return false;
    }
    // The reverse of serialized(): 1.5 is written as 3ff8000000000000 and comes back as exactly
    // 1.5.
    std::memcpy(&scale, &bits, sizeof scale);
    return true;
}

std::string hex(std::uint64_t value) {
    // Seventeen bytes hold the up to 16 hexadecimal digits of any 64-bit value. to_chars writes no
    // terminator and no leading zeros, so 1 becomes "1".
    char buffer[17];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

std::uint64_t FrameCacheKey::digest(std::string_view bytes, std::uint64_t from) {
    std::uint64_t value = from;
    for (const char byte : bytes) {
        // Each byte is XORed in, then the value is multiplied by the FNV prime. Passing an earlier
        // digest as from continues it, so digest("ab") equals digest("b", digest("a")).
        value ^= static_cast<unsigned char>(byte);
        value *= 1099511628211ull;
    }
    return value;
}

std::string FrameCacheKey::serialized() const {
    std::string text;
    for (const FieldRow& row : kFields) {
        text += row.name;
        text += '=';
        std::visit(Overloaded{
                       [&](std::string FrameCacheKey::*member) {
                           // A line of its own whatever it holds.
                           for (const char c : this->*member) {
                               // A newline would split the field into two lines and break parse(),
                               // so "a\nb" is written as "a b". This is why FrameCache compares
                               // keys only after parsing both back.
                               text += c == '\n' ? ' ' : c;
                           }
                       },
                       [&](int FrameCacheKey::*member) { text += std::to_string(this->*member); },
                       [&](double FrameCacheKey::*member) {
                           std::uint64_t bits = 0;
                           std::memcpy(&bits, &(this->*member), sizeof bits);
                           text += hex(bits);
                       },
                       [&](std::uint64_t FrameCacheKey::*member) { text += hex(this->*member); },
                   },
                   row.member);
        text += '\n';
    }
    return text;
}

std::optional<FrameCacheKey> FrameCacheKey::parse(std::string_view text) {
    FrameCacheKey key;
    for (const FieldRow& row : kFields) {
        const std::size_t lineEnd = text.find('\n');
        if (lineEnd == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd + 1);
        const std::size_t nameLength = std::strlen(row.name);
        // The name must be followed directly by "=", so "widthx=1" does not count as width. An
        // empty value passes here, but only the string field accepts it, since parseNumber refuses
        // empty text.
        if (line.size() <= nameLength || line.substr(0, nameLength) != row.name ||
            line[nameLength] != '=') {
            return std::nullopt;
        }
        const std::string_view value = line.substr(nameLength + 1);
        const bool parsed = std::visit(
            Overloaded{
                [&](std::string FrameCacheKey::*member) {
                    key.*member = std::string(value);
                    return true;
                },
                [&](int FrameCacheKey::*member) { return parseNumber(value, key.*member); },
                [&](double FrameCacheKey::*member) { return parseScale(value, key.*member); },
                [&](std::uint64_t FrameCacheKey::*member) {
                    return parseNumber(value, key.*member, 16);
                },
            },
            row.member);
        if (!parsed) {
            return std::nullopt;
        }
    }
    // Every line, the last included, must end in a newline, as serialized() writes it, and
    // anything after the last field makes the text no key.
    if (!text.empty()) {
        return std::nullopt;
    }
    return key;
}
