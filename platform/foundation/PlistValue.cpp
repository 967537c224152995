/*
 * Implements the property-list value as a variant of its seven kinds, with typed readers that give
 * a null pointer or no value when the stored kind differs. toJSON builds one string by letting
 * appendJSON walk the value, recursing once per array or dictionary level and handing strings and
 * reals to the two helpers.
 */
#include "foundation/PlistValue.h"
#include "foundation/Utf8Validation.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <utility>

namespace {

void appendJSONString(std::string& out, const std::string& raw) {
    static const char* const hex = "0123456789abcdef";
    // JSON is UTF-8 text: bytes that are no text are written as U+FFFD, never as they stand.
    const std::string text = Utf8Validation::replacingInvalid(raw);
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\u00";
                    out += hex[byte >> 4];
                    out += hex[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendJSONReal(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // The shortest form that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string text(buffer, result.ptr);
    out += text;
    // A whole number has no point in to_chars' shortest form. 123456789.0 comes out as "123456789"
    // and gets ".0", 1e21 comes out as "1e+21" and stays, and -0.0 becomes "-0.0".
    if (text.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
}

}  // namespace

PlistValue::PlistValue() : storage_(Dictionary{}) {}
PlistValue::PlistValue(std::string value) : storage_(std::move(value)) {}
// A null pointer gives the empty string and is never read.
PlistValue::PlistValue(const char* value) : storage_(std::string(value ? value : "")) {}
PlistValue::PlistValue(bool value) : storage_(value) {}
// Every integer width is stored as int64_t, so 5, 5L and 5LL compare equal.
PlistValue::PlistValue(int value) : storage_(std::int64_t{value}) {}
PlistValue::PlistValue(long value) : storage_(std::int64_t{value}) {}
PlistValue::PlistValue(long long value) : storage_(std::int64_t{value}) {}
PlistValue::PlistValue(double value) : storage_(value) {}
PlistValue::PlistValue(Array value) : storage_(std::move(value)) {}
PlistValue::PlistValue(Dictionary value) : storage_(std::move(value)) {}
PlistValue::PlistValue(Opaque value) : storage_(std::move(value)) {}

PlistValue PlistValue::arrayOfStrings(const std::vector<std::string>& strings) {
    // Each string is copied into a string element; an empty vector gives an empty array.
    return Array(strings.begin(), strings.end());
}

bool PlistValue::isString() const {
    return std::holds_alternative<std::string>(storage_);
}
bool PlistValue::isInteger() const {
    return std::holds_alternative<std::int64_t>(storage_);
}
bool PlistValue::isReal() const {
    return std::holds_alternative<double>(storage_);
}
bool PlistValue::isBoolean() const {
    return std::holds_alternative<bool>(storage_);
}
bool PlistValue::isArray() const {
    return std::holds_alternative<Array>(storage_);
}
bool PlistValue::isDictionary() const {
    return std::holds_alternative<Dictionary>(storage_);
}
bool PlistValue::isOpaque() const {
    return std::holds_alternative<Opaque>(storage_);
}

const std::string* PlistValue::asString() const {
    return std::get_if<std::string>(&storage_);
}

std::optional<std::int64_t> PlistValue::asInteger() const {
    if (const auto* value = std::get_if<std::int64_t>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> PlistValue::asReal() const {
    if (const auto* value = std::get_if<double>(&storage_)) {
        return *value;
    }
    // An integer above 2^53 may come back rounded, since a double cannot hold every int64_t.
    if (const auto* value = std::get_if<std::int64_t>(&storage_)) {
        return static_cast<double>(*value);
    }
    return std::nullopt;
}

std::optional<bool> PlistValue::asBoolean() const {
    if (const auto* value = std::get_if<bool>(&storage_)) {
        return *value;
    }
    return std::nullopt;
}

const PlistValue::Array* PlistValue::asArray() const {
    return std::get_if<Array>(&storage_);
}

const PlistValue::Dictionary* PlistValue::asDictionary() const {
    return std::get_if<Dictionary>(&storage_);
}

const PlistValue::Opaque* PlistValue::asOpaque() const {
    return std::get_if<Opaque>(&storage_);
}

PlistValue::Array* PlistValue::asArray() {
    return std::get_if<Array>(&storage_);
}

PlistValue::Dictionary* PlistValue::asDictionary() {
    return std::get_if<Dictionary>(&storage_);
}

// A value that is not an array, or any element that is not a string, gives no value at all rather
// than the strings found so far.
std::optional<std::vector<std::string>> PlistValue::asStringArray() const {
    const Array* array = asArray();
    if (!array) {
        return std::nullopt;
    }
    std::vector<std::string> strings;
    strings.reserve(array->size());
    for (const PlistValue& element : *array) {
        const std::string* string = element.asString();
        if (!string) {
            return std::nullopt;
        }
        strings.push_back(*string);
    }
    return strings;
}

std::string PlistValue::toJSON() const {
    std::string out;
    appendJSON(out);
    return out;
}

void PlistValue::appendJSON(std::string& out) const {
    if (const auto* string = std::get_if<std::string>(&storage_)) {
        appendJSONString(out, *string);
    } else if (const auto* integer = std::get_if<std::int64_t>(&storage_)) {
        out += std::to_string(*integer);
    } else if (const auto* real = std::get_if<double>(&storage_)) {
        appendJSONReal(out, *real);
    } else if (const auto* boolean = std::get_if<bool>(&storage_)) {
        out += *boolean ? "true" : "false";
    } else if (const auto* array = std::get_if<Array>(&storage_)) {
        out += '[';
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            (*array)[i].appendJSON(out);
        }
        out += ']';
    } else if (const auto* dictionary = std::get_if<Dictionary>(&storage_)) {
        out += '{';
        bool first = true;
        // Keys come out in std::map order, sorted by key, so equal dictionaries give the same
        // JSON.
        for (const auto& [key, value] : *dictionary) {
            if (!first) {
                out += ',';
            }
            first = false;
            appendJSONString(out, key);
            out += ':';
            value.appendJSON(out);
        }
        out += '}';
    } else {
        // Only an opaque value reaches this branch, since the other six kinds are tested above.
        out += "null";
    }
}

bool PlistValue::operator==(const PlistValue& other) const {
    // Values of different kinds never compare equal, so integer 1 and real 1.0 differ. Reals
    // compare as doubles, so a NaN equals nothing, itself included.
    return storage_ == other.storage_;
}

std::ostream& operator<<(std::ostream& stream, const PlistValue& value) {
    return stream << value.toJSON();
}
