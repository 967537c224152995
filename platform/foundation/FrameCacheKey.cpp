/*
 * Turns the key of a kept picture into text and back. Each field is one "name=value" line, in the
 * fixed order of kFields: width, height and appearance in decimal, and the scale's bits and the
 * store, fonts and settings values in hexadecimal. parse walks the same table and accepts only
 * exactly those lines, in that order, with nothing after them, so the one table keeps serialized
 * and parse in step. digest folds bytes into a 64-bit value that can be carried on over several
 * calls.
 */
#include "foundation/FrameCacheKey.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace {

// The fields in the order the file holds them; a file with any other set is refused.
enum class Field { Program, Width, Height, Scale, Appearance, Store, Fonts, Settings };

struct FieldRow {
    Field field;
    const char* name;
};

// Adding a field means adding a row here and a case in both switches. The order of the rows is the
// order of the lines.
constexpr FieldRow kFields[] = {
    {Field::Program, "program"}, {Field::Width, "width"},           {Field::Height, "height"},
    {Field::Scale, "scale"},     {Field::Appearance, "appearance"}, {Field::Store, "store"},
    {Field::Fonts, "fonts"},     {Field::Settings, "settings"},
};

template <typename Number>
bool parseNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseScale(std::string_view text, double& scale) {
    // Written as the bits of the double, so that reading it back is exact.
    std::uint64_t bits = 0;
    if (!parseNumber(text, bits, 16)) {
        return false;
    }
    // memcpy copies the bit pattern unchanged: 1.0 is written as 3ff0000000000000 and reads back
    // as exactly 1.0.
    std::memcpy(&scale, &bits, sizeof scale);
    return true;
}

std::string hex(std::uint64_t value) {
    // 16 hexadecimal digits hold any 64-bit value, which leaves one byte spare. No terminator is
    // written, because the string is built from the end pointer.
    char buffer[17];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

// Each byte is xor-ed in and the value is then multiplied, wrapping modulo 2^64. Passing an
// earlier result as from carries the digest on over more bytes.
std::uint64_t FrameCacheKey::digest(std::string_view bytes, std::uint64_t from) {
    std::uint64_t value = from;
    for (const char byte : bytes) {
        value ^= static_cast<unsigned char>(byte);
        value *= 1099511628211ull;
    }
    return value;
}

std::string FrameCacheKey::serialized() const {
    std::uint64_t scaleBits = 0;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    std::string text;
    for (const FieldRow& row : kFields) {
        text += row.name;
        text += '=';
        switch (row.field) {
            case Field::Program:
                // A line of its own whatever it holds.
                for (const char c : program) {
                    // A newline in the program would split its line, so it becomes a space. parse
                    // therefore gives the program back with spaces where the newlines were.
                    text += c == '\n' ? ' ' : c;
                }
                break;
            case Field::Width:
                text += std::to_string(pixelWidth);
                break;
            case Field::Height:
                text += std::to_string(pixelHeight);
                break;
            case Field::Scale:
                text += hex(scaleBits);
                break;
            case Field::Appearance:
                text += std::to_string(appearance);
                break;
            case Field::Store:
                text += hex(store);
                break;
            case Field::Fonts:
                text += hex(fonts);
                break;
            case Field::Settings:
                text += hex(settings);
                break;
        }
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
        // The line must start with the field's name and '='. "width=" passes this test and then
        // fails in parseNumber, while "program=" gives an empty program.
        if (line.size() <= nameLength || line.substr(0, nameLength) != row.name ||
            line[nameLength] != '=') {
            return std::nullopt;
        }
        const std::string_view value = line.substr(nameLength + 1);
        bool parsed = true;
        switch (row.field) {
            case Field::Program:
                key.program = std::string(value);
                break;
            case Field::Width:
                parsed = parseNumber(value, key.pixelWidth);
                break;
            case Field::Height:
                parsed = parseNumber(value, key.pixelHeight);
                break;
            case Field::Scale:
                parsed = parseScale(value, key.scale);
                break;
            case Field::Appearance:
                parsed = parseNumber(value, key.appearance);
                break;
            case Field::Store:
                parsed = parseNumber(value, key.store, 16);
                break;
            case Field::Fonts:
                parsed = parseNumber(value, key.fonts, 16);
                break;
            case Field::Settings:
                parsed = parseNumber(value, key.settings, 16);
                break;
        }
        if (!parsed) {
            return std::nullopt;
        }
    }
    // Text after the last field is refused, just as a missing or misordered field is.
    if (!text.empty()) {
        return std::nullopt;
    }
    return key;
}
