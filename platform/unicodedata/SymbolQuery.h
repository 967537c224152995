#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a symbol search's query asks for, read from its text. Each word of the query is a
// term that a symbol must match: a word that begins a word of its names or keywords, or, for
// "U+2192", a number with a digit ("2192") and a symbol itself ("→"), that symbol's text
// too. A query of one such token names its symbol exactly.
//
// A query is cut to its first kLongestQuery characters (UTF-16 units) and its first
// kMostTerms terms: each term scans every entry of the index, and the longest Unicode name
// (88 characters, 15 words) fits within both, so no name is cut out of reach.
class SymbolQuery {
public:
    static constexpr std::size_t kLongestQuery = 128;
    static constexpr std::size_t kMostTerms = 16;

    struct Term {
        // Folded; empty for "U+2192" and a symbol alone, which only their text matches.
        std::string word;
        // The text of the symbol that the term names whole, if any.
        std::optional<std::string> text;

        bool operator==(const Term&) const = default;
    };

    explicit SymbolQuery(std::string_view query);

    const std::vector<Term>& terms() const { return terms_; }
    // The texts that the whole query names: the symbol itself, the character of a number.
    const std::vector<std::string>& exactTexts() const { return exactTexts_; }
    // The folded words joined by spaces, which a name equal to it matches whole.
    const std::string& phrase() const { return phrase_; }
    // Whether the query was longer than the bounds, and cut.
    bool cut() const { return cut_; }

    // The text without the variation selectors of text and emoji presentation, which CLDR
    // leaves out of its sequences and the keyboard puts after some of its keys.
    static std::string withoutPresentation(std::string_view text);

private:
    std::vector<Term> terms_;
    std::vector<std::string> exactTexts_;
    std::string phrase_;
    bool cut_ = false;
};
