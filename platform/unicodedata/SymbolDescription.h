#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a key's text is made of, for a person checking which symbol it is: the text's code
// points in order, each with its Unicode name, or, for a character without a name (private
// use, unassigned), its general category in angle brackets ("<Private Use>"). Nothing is
// normalised: "☀︎" is U+2600 followed by U+FE0E. Bytes that are not UTF-8 count as U+FFFD.
class SymbolDescription {
public:
    struct CodePoint {
        char32_t value;
        // "U+2600": at least four hexadecimal digits, in capitals.
        std::string label;
        // "BLACK SUN WITH RAYS", or "<Private Use>".
        std::string name;
    };

    explicit SymbolDescription(std::string_view text);

    const std::string& text() const { return text_; }
    const std::vector<CodePoint>& codePoints() const { return codePoints_; }
    std::vector<std::string> labels() const;
    std::vector<std::string> names() const;
    // The labels on one line, separated by spaces: "U+2600 U+FE0E".
    std::string labelLine() const;
    // One line a code point, its label and its name: "U+2600 BLACK SUN WITH RAYS".
    std::vector<std::string> lines() const;

    static std::string labelOf(char32_t codePoint);
    static std::string nameOf(char32_t codePoint);

private:
    std::string text_;
    std::vector<CodePoint> codePoints_;
};
