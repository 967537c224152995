#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unicodedata/SearchIndexFile.h"

// Finds symbols by the words of their names and keywords, in the person's languages and in
// English, over all of Unicode and CLDR's sequences. Every word of the query must begin a
// word of a name or keyword; "U+2192", "2192" and "→" itself find U+2192. Results come best
// first: the query is a short name or the character itself, then every word matched a whole
// word, then some matched by their beginning; within each, the keyboard's own keys first,
// then the recently used and the favourites, then by code point.
//
// A damaged index throws SearchIndexDamage from find, with its one line.
class SymbolSearch {
public:
    enum class Rank : std::uint8_t { ExactName, WholeWords, Prefixes };

    struct Result {
        std::string text;
        // "U+2192", or "U+1F1EB U+1F1F7" for a sequence.
        std::string codePoints;
        // The short name in the person's language where CLDR has one, else the Unicode name as
        // a sentence ("Ounce sign").
        std::string name;
        Rank rank;
    };

    // Whether a text can be drawn; results that cannot are left out.
    using CanDraw = std::function<bool(const std::string& text)>;

    // languages: the person's locales, most preferred first (SearchLanguages); English is
    // searched besides them.
    SymbolSearch(std::shared_ptr<const SearchIndexFile> index,
                 const std::vector<std::string>& languages);

    // The keyboard's own keys, which come first among equals.
    void setPreferred(const std::vector<std::string>& texts);
    // The recently used and the favourites, which come next.
    void setPersonal(const std::vector<std::string>& texts);

    // The results for the query, cut to SymbolQuery's bounds (told in queryCut).
    std::vector<Result> find(std::string_view query, std::size_t limit,
                             const CanDraw& canDraw = nullptr, bool* queryCut = nullptr) const;

    // The name that a result for the text would show: its short name in the person's
    // language, else its Unicode name as a sentence, else (a sequence) its English short name
    // or its code points' names. Variation selectors of presentation do not count.
    std::string shownName(std::string_view text) const;

    // The locales whose words are searched and those whose names are shown, for tests.
    std::vector<std::string> searchedLocales() const;
    std::vector<std::string> namingLocales() const;

private:
    // How well one word of the query matched an entry: not, by a beginning, whole.
    enum Level : std::uint8_t { kNone = 0, kPrefix = 1, kWhole = 2 };

    std::vector<std::uint32_t> entriesOf(const std::vector<std::string>& texts) const;
    void addChain(std::vector<SearchIndexFile::Section>& sections, const std::string& locale) const;
    // Raises each entry's level to the word's match among all the searched names, and its
    // annotated level to its match among CLDR's names and keywords alone.
    void matchWord(const std::string& word, std::vector<std::uint8_t>& levels,
                   std::vector<std::uint8_t>& annotatedLevels) const;
    // Whether the entry's short name in the section (or its Unicode name, in the Unicode
    // section) folds to the phrase.
    bool isNamed(SearchIndexFile::Section section, SearchIndexFile::Entry entry,
                 const std::string& phrase) const;
    std::string nameOf(SearchIndexFile::Entry entry, const std::string& text) const;

    std::shared_ptr<const SearchIndexFile> index_;
    std::optional<SearchIndexFile::Section> unicode_;
    std::vector<SearchIndexFile::Section> searched_;
    std::vector<SearchIndexFile::Section> naming_;
    std::vector<SearchIndexFile::Section> english_;
    // Per entry: 0 for the keyboard's own keys, 1 for the personal ones, 2 for the rest.
    std::vector<std::uint8_t> group_;
};
