#include "program/script/ScriptTokenizer.h"

#include "foundation/ErrorText.h"
#include "foundation/NSString.h"
#include "foundation/Utf8Validation.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Reads `digits` hexadecimal digits at position i; false if they are not there.
bool readHex(std::string_view line, std::size_t i, int digits, char32_t& value) {
    if (i + digits > line.size()) {
        return false;
    }
    value = 0;
    for (int k = 0; k < digits; ++k) {
        const char c = line[i + k];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

bool isHighSurrogate(char32_t value) {
    return value >= 0xD800 && value < 0xDC00;
}

bool isLowSurrogate(char32_t value) {
    return value >= 0xDC00 && value < 0xE000;
}

// The length of a \uXXXX escape.
constexpr std::size_t kEscapedUnitLength = 6;

// A high surrogate's \u escape followed at i by its low half's: the two name one character,
// which replaces value. False, and nothing changed, when no low half follows.
bool readLowSurrogate(std::string_view line, std::size_t i, char32_t& value) {
    char32_t low = 0;
    if (line.substr(i, 2) != "\\u" || !readHex(line, i + 2, 4, low) || !isLowSurrogate(low)) {
        return false;
    }
    value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
    return true;
}

}  // namespace

bool ScriptTokenizer::isBlankOrComment(std::string_view line) {
    for (char c : line) {
        if (!isSpace(c)) {
            return c == '#';
        }
    }
    return true;
}

ScriptTokenizer::Result ScriptTokenizer::tokenize(std::string_view line) {
    Result result;
    // Bytes that are no text would reach the keyboard, the store and the output as they
    // stand, and the error lines that quote the words as well.
    if (const auto bad = Utf8Validation::firstInvalidByte(line)) {
        result.error = "the line is not valid UTF-8 (byte " + std::to_string(*bad + 1) + ")";
        return result;
    }
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            return result;
        }
        if (result.tokens.size() == ScriptTokenizer::kMostWords) {
            result.tokens.clear();
            result.error =
                "a line holds at most " + std::to_string(ScriptTokenizer::kMostWords) + " words";
            return result;
        }
        Token token;
        if (line[i] != '"') {
            while (i < line.size() && !isSpace(line[i])) {
                token.text += line[i++];
            }
            result.tokens.push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            if (i >= line.size()) {
                break;
            }
            const char escape = line[i++];
            if (escape == '"' || escape == '\\') {
                token.text += escape;
            } else if (escape == 'n') {
                token.text += '\n';
            } else if (escape == 'u' || escape == 'U') {
                const int digits = escape == 'u' ? 4 : 8;
                char32_t value = 0;
                if (!readHex(line, i, digits, value) || value > 0x10FFFF) {
                    result.error = std::string("bad \\") + escape + " escape: needs " +
                                   std::to_string(digits) +
                                   " hexadecimal digits naming a Unicode scalar value";
                    return result;
                }
                i += static_cast<std::size_t>(digits);
                if (escape == 'u' && isHighSurrogate(value) && readLowSurrogate(line, i, value)) {
                    i += kEscapedUnitLength;
                } else if (isHighSurrogate(value) || isLowSurrogate(value)) {
                    // Half a character would be typed, stored and printed as no text at all.
                    result.error = std::string("bad \\") + escape +
                                   " escape: a lone surrogate is not a character; write " +
                                   "the character with \\U or as a pair of \\u escapes";
                    return result;
                }
                NSString::appendCodePoint(value, token.text);
            } else {
                // The escape's whole character, which may take more than one byte.
                std::size_t end = i;
                while (end < line.size() &&
                       (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
                    ++end;
                }
                result.error =
                    "unknown escape " + ErrorText::quoted(line.substr(i - 2, end - i + 2));
                return result;
            }
        }
        if (!closed) {
            result.error = "unterminated quoted text";
            return result;
        }
        if (i < line.size() && !isSpace(line[i])) {
            result.error = "quoted text must be followed by a space";
            return result;
        }
        result.tokens.push_back(std::move(token));
    }
}
