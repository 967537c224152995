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
// English (all its regional variants), over all of Unicode and CLDR's sequences. Every word
// of the query must begin a word of a name or keyword; "U+2192", "2192" and "→" itself find
// U+2192. Results come best first: the query is a short name or the character itself; then
// by the worst of the query's words' matches (Match): in CLDR's short names and keywords,
// then only in Unicode names. The keyboard's own keys, the recently used and the favourites
// count the words of their Unicode names as keywords. Within each, the keyboard's own
// keys first, then the recently used and the favourites, then, of short names, those with
// fewer words, then by code point; an emoji with a skin tone comes after everything else.
//
// A damaged index throws SearchIndexDamage from find, with its one line.
class SymbolSearch {
public:
    enum class Rank : std::uint8_t { ExactName, WholeWords, Prefixes };

    // How well one word of the query matched an entry, from worst to best: by the beginning
    // or whole of a word of its Unicode name, of a keyword, of a short name. A keyword that is
    // the word alone beats the beginning of a short name's word ("music" is rather the note
    // that CLDR says is music than a musical score), which beats a word of a longer keyword
    // ("sum" is rather the summation than a circled plus, a "direct sum").
    enum class Match : std::uint8_t {
        None,
        FormalPrefix,
        FormalWhole,
        KeywordPrefix,
        KeywordPartWhole,
        NamePrefix,
        KeywordWhole,
        NameWhole,
    };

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
    std::vector<std::uint32_t> entriesOf(const std::vector<std::string>& texts) const;
    void addChain(std::vector<SearchIndexFile::Section>& sections, const std::string& locale) const;
    // Raises each entry's match to the word's best among all the searched names and
    // keywords, marks in wholes the entries with a whole word of any, and in naming the
    // searched sections whose short names have it.
    void matchWord(const std::string& word, std::vector<Match>& matches,
                   std::vector<std::uint8_t>& wholes, std::vector<std::uint64_t>& naming) const;
    // The fewest words of the entry's short names in the searched sections marked.
    std::uint32_t nameWords(SearchIndexFile::Entry entry, std::uint64_t naming) const;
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
