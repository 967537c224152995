#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "CldrAnnotationFile.h"
#include "CldrParentLocales.h"

// Gathers what the symbol search finds, the Unicode names and CLDR's annotations of every
// locale, and writes the index (see unicodedata/SearchIndexFormat.h). Each locale keeps only
// what its own files say; its parent is written beside it and searched with it, so that a
// locale inherits without copies.
class SearchIndexBuilder {
public:
    // The name of one code point. A word of an algorithmic name that is the code point in
    // hexadecimal ("CJK UNIFIED IDEOGRAPH-4E00") is left out: the search finds any code
    // point by its number anyway, and a hundred thousand such words would double the index.
    void addUnicodeName(char32_t codePoint, const std::string& name);
    // Every named code point of the character database.
    void addUnicodeNames();
    // An annotations file; inheriting values ("↑↑↑") are left to the parent.
    void addAnnotations(const CldrAnnotationFile& file);
    // The annotations and derived annotations of every locale in CLDR's common folder, and
    // the parents of its supplemental data; false with the reason in error when a file
    // cannot be read or there are no annotations.
    bool addCldr(const std::string& commonFolder, std::string& error);
    void setParents(CldrParentLocales parents) { parents_ = std::move(parents); }

    // The index, with each locale's parent the closest ancestor that has annotations (root
    // is none).
    std::string write() const;

private:
    struct Entry {
        // Interned: the same words recur in every entry and every locale. The words of the
        // short name (in the Unicode section, of the name), the keywords of one word and the
        // words of longer keywords.
        std::vector<std::uint32_t> nameWords;
        std::vector<std::uint32_t> keywords;
        std::vector<std::uint32_t> keywordParts;
        std::string shortName;
        std::string folded;
    };
    using Section = std::map<std::string, Entry>;

    std::uint32_t wordId(const std::string& word);

    std::vector<std::string> words_;
    std::unordered_map<std::string, std::uint32_t> wordIds_;
    std::set<std::string> texts_;
    Section unicode_;
    std::map<std::string, Section> locales_;
    CldrParentLocales parents_;
};
