#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The symbol that a text is a form of, and its other forms, as a person looking for "the
// same, but…" means them: an emoji without its skin tones is the base of each toned one
// ("👍" of "👍🏽"), and a character that decomposes canonically has the first character of
// its decomposition as its base ("e" of "é", "≈" of "≉"). The variation selectors of presentation
// do not count.
class SymbolBase {
public:
    // Whether a text is a symbol of its own (an entry of the search index): the toned forms
    // that CLDR names, not every combination of people and tones.
    using IsSymbol = std::function<bool(const std::string& text)>;

    // The most forms told: a base letter has thirty-odd accented forms, a Hangul consonant
    // hundreds of syllables.
    static constexpr std::size_t kMostForms = 30;

    explicit SymbolBase(std::string_view text);

    // The text without its presentation selectors.
    const std::string& text() const { return text_; }
    const std::string& base() const { return base_; }
    // The base, unless the text is it, then the base with each skin tone that is a symbol,
    // then the characters that decompose to the base and a mark, in order; the text itself
    // left out, at most kMostForms.
    std::vector<std::string> forms(const IsSymbol& isSymbol) const;

private:
    std::vector<std::string> tonedForms(const IsSymbol& isSymbol) const;

    std::string text_;
    std::string base_;
};
