/*
 * Builds JSON text piece by piece. number, string, boolean and the geometry helpers each return
 * one finished value, and array and object join values already written, so nested output is built
 * by passing one call's result into another. Strings and stored values both go through
 * PlistValue's toJSON.
 */
#include "program/script/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "foundation/PlistValue.h"

std::string JsonWriter::number(double value) {
    // NaN and the infinities have no JSON form, so they print as null.
    if (!std::isfinite(value)) {
        return "null";
    }
    if (value == 0) {
        return "0";  // no "-0"
    }
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back to the same double: 12.0
    // prints as 12 and 0.1 as 0.1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string JsonWriter::string(const std::string& text) {
    return PlistValue(text).toJSON();
}

std::string JsonWriter::value(const PlistValue& value) {
    return value.toJSON();
}

std::string JsonWriter::boolean(bool value) {
    return value ? "true" : "false";
}

std::string JsonWriter::strings(const std::vector<std::string>& texts) {
    std::vector<std::string> values;
    values.reserve(texts.size());
    for (const std::string& text : texts) {
        values.push_back(string(text));
    }
    return array(values);
}

std::string JsonWriter::rect(CGRect rect) {
    return array({number(rect.origin.x), number(rect.origin.y), number(rect.size.width),
                  number(rect.size.height)});
}

std::string JsonWriter::size(CGSize size) {
    return array({number(size.width), number(size.height)});
}

std::string JsonWriter::point(CGPoint point) {
    return array({number(point.x), number(point.y)});
}

std::string JsonWriter::array(const std::vector<std::string>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += i == 0 ? "" : ", ";
        out += values[i];
    }
    return out + "]";
}

std::string JsonWriter::object(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out += i == 0 ? "" : ", ";
        // Keys are escaped through string, while values go in exactly as they were written.
        out += string(members[i].first) + ": " + members[i].second;
    }
    return out + "}";
}
