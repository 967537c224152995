#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "unicodedata/SearchIndexFile.h"

// CLDR's keywords of the index's entries in the person's language (a locale and its
// parents), read back from the index as it keeps them: folded words, each word with the
// entries it belongs to. Nothing is kept per entry, so an entry's words are found by reading
// every word of the sections once. A damaged index throws SearchIndexDamage.
class SymbolKeywords {
public:
    SymbolKeywords(std::shared_ptr<const SearchIndexFile> index,
                   std::vector<SearchIndexFile::Section> sections);

    // The entry's words, by section and then in the order of their bytes, each once.
    std::vector<std::string> words(SearchIndexFile::Entry entry) const;
    // The entries that have at least `fewest` of the words, those with the most first, then
    // in the entries' order.
    std::vector<SearchIndexFile::Entry> sharing(const std::vector<std::string>& words,
                                                std::size_t fewest) const;

private:
    // The entries that have the word in any of the sections, in order, each once.
    std::vector<SearchIndexFile::Entry> entriesOf(const std::string& word) const;

    std::shared_ptr<const SearchIndexFile> index_;
    std::vector<SearchIndexFile::Section> sections_;
};
