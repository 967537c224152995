/*
 * Converts between UTF-8 and UTF-16 code units so that lengths and cuts follow the platform's unit
 * counts, and formats strings printf-style. decode reads one sequence and turns any malformed lead
 * byte, truncated sequence or bad continuation byte into U+FFFD one byte long. encodeCodePoint
 * writes any value, lone surrogates included, as one to four bytes. Every cut converts to UTF-16,
 * slices the units and converts back, so a cut inside a pair leaves a three-byte lone surrogate
 * that normalizeSurrogates later rejoins.
 */
#include "foundation/NSString.h"

#include <cstdio>

namespace {

// Decodes one code point (or a lone surrogate) at position i; returns its byte length.
std::size_t decode(std::string_view s, std::size_t i, char32_t& codePoint) {
    const auto byte = static_cast<unsigned char>(s[i]);
    std::size_t length = 1;
    if (byte < 0x80) {
        codePoint = byte;
        return 1;
    }
    // The lead byte sets the length and keeps its payload bits. Continuation bytes and bytes from
    // 0xF8 up fall to the else branch as U+FFFD, so every call advances at least one byte.
    if ((byte & 0xE0) == 0xC0) {
        codePoint = byte & 0x1F;
        length = 2;
    } else if ((byte & 0xF0) == 0xE0) {
        codePoint = byte & 0x0F;
        length = 3;
    } else if ((byte & 0xF8) == 0xF0) {
        codePoint = byte & 0x07;
        length = 4;
    } else {
        codePoint = 0xFFFD;
        return 1;
    }
    // A sequence cut off by the end yields U+FFFD for its lead byte alone; its leftover
    // continuation bytes then become U+FFFD one by one on later calls.
    if (i + length > s.size()) {
        codePoint = 0xFFFD;
        return 1;
    }
    // Overlong forms and surrogate values pass: ED A0 80 decodes to 0xD800, which is how a lone
    // surrogate written by encodeCodePoint reads back.
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) {
            codePoint = 0xFFFD;
            return 1;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

void encodeCodePoint(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u16string NSString::toUTF16(std::string_view utf8) {
    std::u16string out;
    // Each byte yields at most one unit (a four-byte sequence yields two), so the UTF-8 size
    // bounds the result.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        i += decode(utf8, i, c);
        // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low
        // ten bits 0x200 give 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string NSString::fromUTF16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // Only a high half directly followed by a low half is joined; either half alone is encoded
        // by itself in three bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        encodeCodePoint(c, out);
    }
    return out;
}

void NSString::appendCodePoint(char32_t codePoint, std::string& utf8) {
    encodeCodePoint(codePoint, utf8);
}

std::string NSString::normalizeSurrogates(std::string_view utf8) {
    return fromUTF16(toUTF16(utf8));
}

std::size_t NSString::length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        i += decode(utf8, i, c);
        // Each invalid byte counts as one unit, matching the U+FFFD that toUTF16 gives it.
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string NSString::substringToIndex(std::string_view utf8, std::size_t index) {
    const std::u16string units = toUTF16(utf8);
    // An index past the end keeps the whole string; index 1 in a string holding only U+1F600 keeps
    // 0xD83D as a lone three-byte surrogate.
    return fromUTF16(std::u16string_view(units).substr(0, std::min(index, units.size())));
}

std::string NSString::substringFromIndex(std::string_view utf8, std::size_t index) {
    const std::u16string units = toUTF16(utf8);
    if (index >= units.size()) {
        return {};
    }
    return fromUTF16(std::u16string_view(units).substr(index));
}

std::string NSString::stringWithFormat(std::string_view format,
                                       const std::vector<FormatArgument>& arguments) {
    std::string out;
    std::size_t next = 0;
    auto argument = [&]() -> const FormatArgument* {
        return next < arguments.size() ? &arguments[next++] : nullptr;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A % that ends the format is copied literally.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        // Collect the conversion: optional precision and length, then its letter.
        std::size_t j = i + 1;
        std::string directive = "%";
        while (j < format.size() &&
               std::string_view(".0123456789lz").find(format[j]) != std::string_view::npos) {
            directive += format[j++];
        }
        // A directive that reaches the end without a letter is copied as it is, with the rest of
        // the format.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        const char conversion = format[j];
        i = j;
        // %% takes no argument, and any digits between its two signs are dropped.
        if (conversion == '%') {
            out += '%';
            continue;
        }
        // A missing or mistyped argument prints as (null) for %@ and as zero for numbers.
        const FormatArgument* value = argument();
        char buffer[64];
        if (conversion == '@') {
            if (value && std::holds_alternative<std::string>(*value)) {
                out += std::get<std::string>(*value);
            } else {
                out += "(null)";
            }
        } else if (conversion == 'd' || conversion == 'i' || conversion == 'u') {
            long long integer = 0;
            if (value && std::holds_alternative<long long>(*value)) {
                integer = std::get<long long>(*value);
            } else if (value && std::holds_alternative<unsigned long long>(*value)) {
                integer = static_cast<long long>(std::get<unsigned long long>(*value));
            } else if (value && std::holds_alternative<double>(*value)) {
                integer = static_cast<long long>(std::get<double>(*value));
            }
            // Width and precision digits are ignored for integers. An unsigned value above the
            // long long range wraps in the cast and prints back unchanged under %u.
            std::snprintf(buffer, sizeof buffer, conversion == 'u' ? "%llu" : "%lld", integer);
            out += buffer;
        } else if (conversion == 'f') {
            double real = 0;
            if (value && std::holds_alternative<double>(*value)) {
                real = std::get<double>(*value);
            } else if (value && std::holds_alternative<long long>(*value)) {
                real = static_cast<double>(std::get<long long>(*value));
            }
            // The directive minus its % and length letters gives width and precision: %.2lf
            // becomes %.2f.
            std::string precision = directive.substr(1);
            std::erase_if(precision, [](char c) { return c == 'l' || c == 'z'; });
            std::snprintf(buffer, sizeof buffer, ("%" + precision + "f").c_str(), real);
            out += buffer;
        } else {
            out += directive;
            out += conversion;
        }
    }
    // Rejoins surrogate halves that two adjacent %@ arguments split between them.
    return normalizeSurrogates(out);
}
