#pragma once

#include <cstdint>
#include <string_view>

// The layout of the symbol search index, shared by its writer (the build's generator) and its
// reader. The file is made to be memory-mapped: every number is a little-endian 32-bit word
// at an offset divisible by four, and a search touches only the pages of the words it looks
// up.
//
//   header          the magic, the version, the counts and where each part starts
//   entries         one word per searchable text, in the byte order of their UTF-8: a code
//                   point itself, or kSequenceFlag with the offset in the strings of a
//                   sequence (a length byte, then its UTF-8)
//   sections        one record per section: "unicode" (the words of the characters'
//                   names), then one per CLDR locale with its parent
//   word records    per section, sorted by the words' bytes, with a closing record whose
//                   postings offset ends the last word's postings
//   name records    per section, sorted by entry: the short name shown and how many words
//                   it folds to, so that a search can put the names of fewer words first
//                   without folding them
//   phrase records  per section, sorted by hash: the hash of each folded short name (in the
//                   Unicode section, of each name), so that a query equal to a name finds it
//                   without the folded names kept; the reader folds the names that a hash
//                   finds to be sure
//   postings        per word, three lists of the entries that have it: in their short
//                   name (in the Unicode section, their name), as a keyword of its own, and
//                   as a word of a longer keyword, each entry in the first list that has it;
//                   so that a search can rank the symbol that a word names before those it
//                   describes. The byte lengths of the first two lists come first, then the
//                   lists, each as runs of consecutive entries: the gap from the end of the
//                   previous run and the run's length less one. Every number is an unsigned
//                   LEB128 number.
//   strings         UTF-8, not terminated; the sections' locales first, so that finding a
//                   section reads one page
namespace SearchIndexFormat {

inline constexpr char kMagic[8] = {'G', 'B', 'S', 'E', 'A', 'R', 'C', 'H'};
inline constexpr std::uint32_t kVersion = 4;
inline constexpr std::uint32_t kSequenceFlag = 0x80000000u;
inline constexpr std::uint32_t kNoParent = 0xFFFFFFFFu;
// The section of the Unicode names, which every search reads.
inline constexpr char kUnicodeSection[] = "unicode";

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t fileSize;
    std::uint32_t entryCount;
    std::uint32_t entriesOffset;
    std::uint32_t sectionCount;
    std::uint32_t sectionsOffset;
    std::uint32_t stringsOffset;
    std::uint32_t stringsSize;
};

struct StringRef {
    std::uint32_t offset;
    std::uint32_t length;
};

struct Section {
    StringRef locale;
    std::uint32_t parent;
    std::uint32_t wordCount;
    // wordCount + 1 records.
    std::uint32_t wordsOffset;
    std::uint32_t nameCount;
    std::uint32_t namesOffset;
    std::uint32_t phraseCount;
    std::uint32_t phrasesOffset;
    std::uint32_t postingsOffset;
    std::uint32_t postingsSize;
};

struct Word {
    StringRef text;
    // From the section's postings offset.
    std::uint32_t postings;
};

struct Name {
    std::uint32_t entry;
    StringRef shown;
    std::uint32_t wordCount;
};

struct Phrase {
    std::uint32_t hash;
    std::uint32_t entry;
};

// The hash of a folded phrase: 32-bit FNV-1a of its bytes.
constexpr std::uint32_t phraseHash(std::string_view phrase) {
    std::uint32_t hash = 2166136261u;
    for (const char c : phrase) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

static_assert(sizeof(Header) == 40 && sizeof(Section) == 44 && sizeof(Word) == 12 &&
              sizeof(Name) == 16 && sizeof(Phrase) == 8);

}  // namespace SearchIndexFormat
