#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unicodedata/SearchIndexFile.h"
#include "unicodedata/UnicodeCharacterNames.h"

// What a symbol is, as a person asks who meets it: its name in their language, its code
// points with the character database's facts about each, CLDR's keywords for it, and the
// symbols related to it. The name and the keywords come from the search index, as the
// search shows and finds them; without an index (none given) the name is the Unicode name,
// there are no keywords, and the related are the forms of its base that the database gives.
//
// Bytes that are not UTF-8 count as U+FFFD. A damaged index throws SearchIndexDamage.
class SymbolDetails {
public:
    // How many symbols that share its keywords are told at most, and how many keywords they
    // share at least (fewer when the symbol has fewer).
    static constexpr std::size_t kMostSharingKeywords = 5;
    static constexpr std::size_t kFewestSharedKeywords = 2;

    struct CodePoint {
        char32_t value;
        // "U+00E9"
        std::string label;
        // "Lowercase Letter"
        std::string category;
        // "Latin 1 Supplement"
        std::string block;
        // "Latin"
        std::string script;
        std::optional<UnicodeCharacterNames::Decomposition> decomposition;
    };

    // languages: the person's locales, most preferred first (SearchLanguages).
    SymbolDetails(std::string_view text, std::shared_ptr<const SearchIndexFile> index,
                  const std::vector<std::string>& languages);

    const std::string& text() const { return text_; }
    // The short name in the person's language where CLDR has one, else the Unicode name as a
    // sentence ("Almost equal to"), as the search shows it.
    const std::string& name() const { return name_; }
    const std::vector<CodePoint>& codePoints() const { return codePoints_; }
    // The labels on one line: "U+1F44D U+1F3FD".
    std::string labelLine() const;
    // The folded words of CLDR's keywords in the person's language, as the index has them.
    const std::vector<std::string>& keywords() const { return keywords_; }
    // The other forms of the symbol's base (SymbolBase), then those that share the most
    // keywords with it, skin tones left out.
    const std::vector<std::string>& related() const { return related_; }

private:
    // The name, the keywords and the related symbols, as the index has them.
    void readIndex(const std::shared_ptr<const SearchIndexFile>& index,
                   const std::vector<std::string>& languages);

    std::string text_;
    std::string name_;
    std::vector<CodePoint> codePoints_;
    std::vector<std::string> keywords_;
    std::vector<std::string> related_;
};
