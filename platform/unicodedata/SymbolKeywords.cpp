/*
 * Reads the index's keyword words back and maps between entries and the words that list them.
 * words scans every word of each section and keeps a word only when one of its exact posting runs
 * covers the entry. entriesOf gathers one word's exact runs across all sections into a sorted list
 * without repeats. sharing builds on entriesOf, counting per entry how many of the given words
 * list it and ranking the entries by that count.
 */
#include "unicodedata/SymbolKeywords.h"

#include <algorithm>
#include <map>

SymbolKeywords::SymbolKeywords(std::shared_ptr<const SearchIndexFile> index,
                               std::vector<SearchIndexFile::Section> sections)
    : index_(std::move(index)), sections_(std::move(sections)) {}

std::vector<std::string> SymbolKeywords::words(SearchIndexFile::Entry entry) const {
    std::vector<std::string> found;
    for (const SearchIndexFile::Section section : sections_) {
        const std::uint32_t count = index_->wordCount(section);
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::string word(index_->word(section, index));
            bool has = false;
            // The words that the word begins follow it; only its own postings count.
            index_->forEachPrefixMatch(
                section, word,
                [&](SearchIndexFile::Field, bool exact, SearchIndexFile::Entry first,
                    std::uint32_t runLength) {
                    // Written as a difference so first + runLength cannot overflow; entry >= first
                    // comes first so the subtraction cannot wrap. With first 10 and runLength 3,
                    // entries 10 to 12 match and 13 gives 3, which fails.
                    has = has || (exact && entry >= first && entry - first < runLength);
                });
            // The linear search keeps first-found order while letting a word listed in several
            // sections appear once.
            if (has && std::find(found.begin(), found.end(), word) == found.end()) {
                found.push_back(word);
            }
        }
    }
    return found;
}

std::vector<SearchIndexFile::Entry> SymbolKeywords::entriesOf(const std::string& word) const {
    std::vector<SearchIndexFile::Entry> entries;
    for (const SearchIndexFile::Section section : sections_) {
        index_->forEachPrefixMatch(section, word,
                                   [&](SearchIndexFile::Field, bool exact,
                                       SearchIndexFile::Entry first, std::uint32_t runLength) {
                                       // Runs of longer words that merely begin with this word are
                                       // skipped.
                                       for (std::uint32_t i = 0; exact && i < runLength; ++i) {
                                           entries.push_back(first + i);
                                       }
                                   });
    }
    std::sort(entries.begin(), entries.end());
    // An entry listed under the word in several sections would otherwise appear once per section.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

std::vector<SearchIndexFile::Entry> SymbolKeywords::sharing(const std::vector<std::string>& words,
                                                            std::size_t fewest) const {
    std::map<SearchIndexFile::Entry, std::size_t> shared;
    for (const std::string& word : words) {
        for (const SearchIndexFile::Entry entry : entriesOf(word)) {
            ++shared[entry];
        }
    }
    std::vector<std::pair<std::size_t, SearchIndexFile::Entry>> ranked;
    for (const auto& [entry, count] : shared) {
        if (count >= fewest) {
            ranked.emplace_back(count, entry);
        }
    }
    // The map iterates entries in ascending order, and the stable sort keeps that order among
    // entries with equal counts.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<SearchIndexFile::Entry> entries;
    for (const auto& [count, entry] : ranked) {
        entries.push_back(entry);
    }
    return entries;
}
