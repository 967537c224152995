#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

// What a screen reader says for a key: the short name in the person's language where the
// symbol search has one, else the Unicode name of a key of one character (its variation
// selector aside) written as a sentence ("Service mark"), else, for a key that types a longer
// string, the text itself. Names are kept once found, as the grid asks for the same keys again
// at every scroll.
class KeySpokenName {
public:
    // The short name of a text in the person's language, none where there is none.
    using ShortName = std::function<std::optional<std::string>(const std::string& text)>;

    explicit KeySpokenName(ShortName shortName);

    const std::string& nameOf(const std::string& text);

private:
    std::string findName(const std::string& text) const;

    ShortName shortName_;
    std::unordered_map<std::string, std::string> names_;
};
