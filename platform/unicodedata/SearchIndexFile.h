#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "unicodedata/SearchIndexFormat.h"

struct stat;

// A damaged index: an offset or a length that leads outside the file, or postings that name
// an entry the file does not have. The message is one line.
class SearchIndexDamage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The symbol search index, memory-mapped read-only (see SearchIndexFormat.h). Opening checks
// the header and where every section's tables lie; each word, name and posting is checked
// against the file's size when it is read, and a damaged one throws SearchIndexDamage, so
// that no file makes a read go outside the mapping.
class SearchIndexFile {
public:
    using Section = std::uint32_t;
    using Entry = std::uint32_t;
    // Where an entry has a word: in its short name (in the Unicode section, its name), as a
    // keyword of its own, or only as a word of a longer keyword.
    enum class Field : std::uint8_t { Name, Keyword, KeywordPart };

    // The index at path, or none with the reason in error (one line, without the path).
    static std::shared_ptr<const SearchIndexFile> open(const std::string& path, std::string& error);
    ~SearchIndexFile();
    SearchIndexFile(const SearchIndexFile&) = delete;
    SearchIndexFile& operator=(const SearchIndexFile&) = delete;

    std::size_t byteSize() const { return size_; }
    // Whether the file at path is still the one mapped, unchanged. A file written over in
    // place while mapped would make reading the mapping past its new end kill the process,
    // so a holder of the index asks before each search and opens the file again when it
    // changed; a file put in its place by renaming leaves the mapping whole.
    bool isCurrent(const std::string& path) const;
    std::uint32_t entryCount() const { return header_.entryCount; }
    // The entry's text: a code point or a sequence of them, in UTF-8.
    std::string entryText(Entry entry) const;
    // The entry whose text is exactly this, if any.
    std::optional<Entry> findEntry(std::string_view text) const;

    std::uint32_t sectionCount() const { return header_.sectionCount; }
    std::optional<Section> findSection(std::string_view locale) const;
    std::string_view sectionLocale(Section section) const;
    std::optional<Section> sectionParent(Section section) const;
    // The bytes that the section's words, names and postings take, with their strings.
    std::size_t sectionByteSize(Section section) const;

    // Calls visit for every run of consecutive entries (first, count) of each word of the
    // section that starts with the prefix; exact says whether the word is the prefix itself,
    // field where the entries have it.
    void forEachPrefixMatch(Section section, std::string_view prefix,
                            const std::function<void(Field field, bool exact, Entry first,
                                                     std::uint32_t count)>& visit) const;

    // The section's words, folded, in the order of their bytes: with forEachPrefixMatch, what
    // a symbol's keywords are, read back from the postings.
    std::uint32_t wordCount(Section section) const;
    std::string_view word(Section section, std::uint32_t index) const;

    // The entry's short name in the section, as shown; none in the Unicode section, whose
    // names the character database gives.
    std::optional<std::string_view> name(Section section, Entry entry) const;
    // How many words the entry's short name in the section folds to; none where it has none.
    std::optional<std::uint32_t> nameWordCount(Section section, Entry entry) const;
    // Calls visit with each entry whose folded short name (or Unicode name) in the section
    // has the phrase's hash: those named by the phrase, and perhaps a few others.
    void forEachPossiblyNamed(Section section, std::string_view phrase,
                              const std::function<void(Entry)>& visit) const;

private:
    struct Identity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modifiedSeconds = 0;
        long long modifiedNanoseconds = 0;

        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const struct stat& status);

    SearchIndexFile(const std::uint8_t* bytes, std::size_t size, Identity identity);
    bool validate(std::string& error);

    SearchIndexFormat::Section sectionRecord(Section section) const;
    SearchIndexFormat::Word wordRecord(const SearchIndexFormat::Section& section,
                                       std::uint32_t index) const;
    std::optional<SearchIndexFormat::Name> nameRecord(Section section, Entry entry) const;
    // The LEB128 number at the offset in the postings, which it moves past it.
    static std::uint64_t number(const std::uint8_t* postings, std::size_t& at, std::size_t end);
    // Calls visit for every run of a list of postings, between the offsets.
    void forEachRun(const std::uint8_t* postings, std::size_t at, std::size_t end,
                    const std::function<void(Entry first, std::uint32_t count)>& visit) const;
    std::string_view string(SearchIndexFormat::StringRef ref) const;
    std::uint32_t entryValue(Entry entry) const;
    template <class Record>
    Record record(std::size_t offset) const;

    const std::uint8_t* bytes_;
    std::size_t size_;
    Identity identity_;
    SearchIndexFormat::Header header_{};
};
