/*
 * Maps the index read-only, checks its header and every section's tables once when opening, and
 * then answers lookups by copying fixed-size records out of the mapping through record(), which
 * checks each one against the file's size and throws SearchIndexDamage. Entries are searched by
 * text, a section's words by bytes, its names by entry and its phrases by hash, each with a binary
 * search over a sorted table. A word's postings hold three lists of entry runs in LEB128, which
 * number and forEachRun decode. The object owns the mapping and unmaps it when destroyed.
 */
#include "unicodedata/SearchIndexFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/NSString.h"

namespace Format = SearchIndexFormat;

namespace {

// The largest index the reader maps; the real one is a few megabytes.
constexpr std::size_t kLargestFile = std::size_t{1} << 30;

// Checks that length bytes from offset fit in size without adding offset and length, which could
// wrap: for size 100, offset 90 with length 20 fails because 20 > 100 - 90.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Never returns, so the checks that call it need no return after it.
[[noreturn]] void damaged(const char* what) {
    throw SearchIndexDamage(std::string("the search index is damaged: ") + what);
}

}  // namespace

std::shared_ptr<const SearchIndexFile> SearchIndexFile::open(const std::string& path,
                                                             std::string& error) {
    // Without waiting: a named pipe in the index's place would hold the open until a writer
    // came; it is refused below as no regular file.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    // Checked on the descriptor, so the file tested is the file mapped even if the path is
    // replaced in between; directories, devices and pipes are refused.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "not a regular file";
        ::close(descriptor);
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // A file shorter than the header cannot hold one, and the upper bound keeps an oversized file
    // from being mapped whole.
    if (size < sizeof(Format::Header) || size > kLargestFile) {
        error = "the search index is damaged: its size is wrong";
        ::close(descriptor);
        return nullptr;
    }
    // The descriptor is closed right after mapping, whether the mapping worked or not; the mapping
    // keeps the file's pages reachable without it.
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    ::close(descriptor);
    if (mapping == MAP_FAILED) {
        error = std::strerror(errno);
        return nullptr;
    }
    // A search reads a few scattered pages: reading ahead of them would only fill the
    // resident set.
    ::madvise(mapping, size, MADV_RANDOM);
    ::madvise(mapping, size, MADV_NOHUGEPAGE);
    // Built with new because the constructor is private; from here the object owns the mapping, so
    // dropping it after a failed validation unmaps it.
    std::shared_ptr<SearchIndexFile> file(
        new SearchIndexFile(static_cast<const std::uint8_t*>(mapping), size, identityOf(status)));
    if (!file->validate(error)) {
        return nullptr;
    }
    return file;
}

SearchIndexFile::SearchIndexFile(const std::uint8_t* bytes, std::size_t size, Identity identity)
    : bytes_(bytes), size_(size), identity_(identity) {}

// Device and inode tell apart a file replaced by renaming; size and modification time tell apart
// one written over in place.
SearchIndexFile::Identity SearchIndexFile::identityOf(const struct stat& status) {
    return {static_cast<unsigned long long>(status.st_dev),
            static_cast<unsigned long long>(status.st_ino), static_cast<long long>(status.st_size),
            static_cast<long long>(status.st_mtim.tv_sec),
            static_cast<long long>(status.st_mtim.tv_nsec)};
}

bool SearchIndexFile::isCurrent(const std::string& path) const {
    struct stat status {};
    // A path that can no longer be statted, such as a removed file, counts as not current.
    return ::stat(path.c_str(), &status) == 0 && identityOf(status) == identity_;
}

SearchIndexFile::~SearchIndexFile() {
    ::munmap(const_cast<std::uint8_t*>(bytes_), size_);
}

template <class Record>
Record SearchIndexFile::record(std::size_t offset) const {
    if (!within(offset, sizeof(Record), size_)) {
        damaged("a record lies outside the file");
    }
    Record value;
    std::memcpy(&value, bytes_ + offset, sizeof value);
    return value;
}

bool SearchIndexFile::validate(std::string& error) {
    // open has already made sure the file holds a whole header; memcpy reads it whatever the
    // mapping's alignment.
    std::memcpy(&header_, bytes_, sizeof header_);
    const auto fail = [&error](const char* what) {
        error = std::string("the search index is damaged: ") + what;
        return false;
    };
    if (std::memcmp(header_.magic, Format::kMagic, sizeof header_.magic) != 0) {
        return fail("it does not start as one");
    }
    // A version mismatch gets its own message, because the file is sound but must be built again.
    if (header_.version != Format::kVersion) {
        error = "the search index is of version " + std::to_string(header_.version) + ", not " +
                std::to_string(Format::kVersion) + ": build it again";
        return false;
    }
    if (header_.fileSize != size_) {
        return fail("it is not as long as its header says");
    }
    // Counts are widened to 64 bits before multiplying, so the products cannot wrap; entries are 4
    // bytes each.
    if (!within(header_.entriesOffset, std::uint64_t{header_.entryCount} * 4, size_) ||
        !within(header_.sectionsOffset,
                std::uint64_t{header_.sectionCount} * sizeof(Format::Section), size_) ||
        !within(header_.stringsOffset, header_.stringsSize, size_)) {
        return fail("a table lies outside the file");
    }
    for (Section s = 0; s < header_.sectionCount; ++s) {
        const Format::Section section = sectionRecord(s);
        // Each section has wordCount + 1 word records: the last one only marks where the final
        // word's postings end. The locale is checked against the string table rather than the
        // file, and the parent must be a section or kNoParent.
        if (!within(section.wordsOffset,
                    (std::uint64_t{section.wordCount} + 1) * sizeof(Format::Word), size_) ||
            !within(section.namesOffset, std::uint64_t{section.nameCount} * sizeof(Format::Name),
                    size_) ||
            !within(section.phrasesOffset,
                    std::uint64_t{section.phraseCount} * sizeof(Format::Phrase), size_) ||
            !within(section.postingsOffset, section.postingsSize, size_) ||
            !within(section.locale.offset, section.locale.length, header_.stringsSize) ||
            (section.parent != Format::kNoParent && section.parent >= header_.sectionCount)) {
            return fail("a section lies outside the file");
        }
    }
    return true;
}

Format::Section SearchIndexFile::sectionRecord(Section section) const {
    // A section index past the table throws rather than reading beyond the section table.
    if (section >= header_.sectionCount) {
        damaged("a section is missing");
    }
    return record<Format::Section>(header_.sectionsOffset +
                                   std::size_t{section} * sizeof(Format::Section));
}

Format::Word SearchIndexFile::wordRecord(const Format::Section& section,
                                         std::uint32_t index) const {
    // Bounds are left to record(); validation allows an index up to wordCount, which is the end
    // marker.
    return record<Format::Word>(section.wordsOffset + std::size_t{index} * sizeof(Format::Word));
}

std::string_view SearchIndexFile::string(Format::StringRef ref) const {
    // String offsets are relative to the string table, whose place in the file open has checked,
    // so a ref within stringsSize stays inside the mapping.
    if (!within(ref.offset, ref.length, header_.stringsSize)) {
        damaged("a string lies outside the file");
    }
    return {reinterpret_cast<const char*>(bytes_) + header_.stringsOffset + ref.offset, ref.length};
}

std::uint32_t SearchIndexFile::entryValue(Entry entry) const {
    if (entry >= header_.entryCount) {
        damaged("an entry is missing");
    }
    return record<std::uint32_t>(header_.entriesOffset + std::size_t{entry} * 4);
}

std::string SearchIndexFile::entryText(Entry entry) const {
    const std::uint32_t value = entryValue(entry);
    // A clear flag means the value is the code point itself; a set flag means the rest is a
    // string-table offset of a length byte followed by that many bytes of UTF-8. For the flag with
    // offset 10, where byte 10 holds 4, the text is bytes 11 to 14.
    if ((value & Format::kSequenceFlag) == 0) {
        if (value > 0x10FFFF) {
            damaged("an entry is no code point");
        }
        std::string text;
        NSString::appendCodePoint(static_cast<char32_t>(value), text);
        return text;
    }
    const std::uint32_t offset = value & ~Format::kSequenceFlag;
    // The length byte is cast to unsigned, so lengths run from 0 to 255.
    const std::string_view length = string({offset, 1});
    return std::string(string({offset + 1, static_cast<std::uint8_t>(length[0])}));
}

// A binary search over entries that must be sorted by their UTF-8 bytes, since string compare
// orders chars as memcmp does; each probe builds the entry's text.
std::optional<SearchIndexFile::Entry> SearchIndexFile::findEntry(std::string_view text) const {
    Entry low = 0;
    Entry high = header_.entryCount;
    while (low < high) {
        const Entry middle = low + (high - low) / 2;
        const int order = entryText(middle).compare(text);
        if (order == 0) {
            return middle;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

std::optional<SearchIndexFile::Section> SearchIndexFile::findSection(
    std::string_view locale) const {
    // A linear scan in which the first section with the locale wins.
    for (Section s = 0; s < header_.sectionCount; ++s) {
        if (sectionLocale(s) == locale) {
            return s;
        }
    }
    return std::nullopt;
}

std::string_view SearchIndexFile::sectionLocale(Section section) const {
    return string(sectionRecord(section).locale);
}

std::optional<SearchIndexFile::Section> SearchIndexFile::sectionParent(Section section) const {
    const std::uint32_t parent = sectionRecord(section).parent;
    if (parent == Format::kNoParent) {
        return std::nullopt;
    }
    return parent;
}

std::size_t SearchIndexFile::sectionByteSize(Section section) const {
    const Format::Section record = sectionRecord(section);
    // The word table is counted with its end marker; word and name strings are counted, but the
    // locale is not.
    std::size_t size = (std::size_t{record.wordCount} + 1) * sizeof(Format::Word) +
                       std::size_t{record.nameCount} * sizeof(Format::Name) +
                       std::size_t{record.phraseCount} * sizeof(Format::Phrase) +
                       record.postingsSize;
    for (std::uint32_t i = 0; i < record.wordCount; ++i) {
        size += wordRecord(record, i).text.length;
    }
    for (std::uint32_t i = 0; i < record.nameCount; ++i) {
        size +=
            this->record<Format::Name>(record.namesOffset + std::size_t{i} * sizeof(Format::Name))
                .shown.length;
    }
    return size;
}

void SearchIndexFile::forEachPrefixMatch(
    Section section, std::string_view prefix,
    const std::function<void(Field field, bool exact, Entry first, std::uint32_t count)>& visit)
    const {
    const Format::Section record = sectionRecord(section);
    // The first word not less than the prefix; the words that start with it follow it.
    std::uint32_t low = 0;
    std::uint32_t high = record.wordCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (string(wordRecord(record, middle).text) < prefix) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (std::uint32_t index = low; index < record.wordCount; ++index) {
        const Format::Word word = wordRecord(record, index);
        const std::string_view text = string(word.text);
        // substr clamps for words shorter than the prefix, which then compare unequal and end the
        // scan.
        if (text.substr(0, prefix.size()) != prefix) {
            break;
        }
        // The next record's postings offset, which is the end marker's for the last word, ends
        // this word's postings; offsets are relative to the section's postings.
        const std::uint32_t end = wordRecord(record, index + 1).postings;
        if (word.postings > end || end > record.postingsSize) {
            damaged("a word's postings lie outside its section");
        }
        const std::uint8_t* postings = bytes_ + record.postingsOffset;
        std::size_t at = word.postings;
        // A word's postings start with the byte lengths of its name and keyword lists, followed by
        // the three lists; the keyword-part list runs to end. With nameBytes 3 and keywordBytes 0,
        // names take the next 3 bytes, keywords none, and parts the rest.
        const std::uint64_t nameBytes = number(postings, at, end);
        const std::uint64_t keywordBytes = number(postings, at, end);
        // Written as subtractions so that nothing can wrap; number never moves at past end.
        if (nameBytes > end - at || keywordBytes > end - at - nameBytes) {
            damaged("a word's postings are cut short");
        }
        const std::size_t listEnds[] = {at + nameBytes, at + nameBytes + keywordBytes, end};
        const bool exact = text.size() == prefix.size();
        for (const Field field : {Field::Name, Field::Keyword, Field::KeywordPart}) {
            // Field values index listEnds, so the enum order must stay Name, Keyword, KeywordPart.
            const std::size_t listEnd = listEnds[static_cast<std::size_t>(field)];
            forEachRun(postings, at, listEnd, [&](Entry first, std::uint32_t count) {
                visit(field, exact, first, count);
            });
            // forEachRun takes at by value, so the next list starts from the listEnd set here.
            at = listEnd;
        }
    }
}

std::uint64_t SearchIndexFile::number(const std::uint8_t* postings, std::size_t& at,
                                      std::size_t end) {
    std::uint64_t value = 0;
    // Seven bits per byte, lowest first, with a set high bit meaning more bytes follow; at most
    // five bytes are read. The bytes 0x96 0x01 give 0x16 | 1 << 7 = 150.
    for (int shift = 0;; shift += 7) {
        if (at >= end || shift > 28) {
            damaged("a word's postings are cut short");
        }
        const std::uint8_t byte = postings[at++];
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80u) == 0) {
            return value;
        }
    }
}

void SearchIndexFile::forEachRun(
    const std::uint8_t* postings, std::size_t at, std::size_t end,
    const std::function<void(Entry first, std::uint32_t count)>& visit) const {
    std::uint64_t next = 0;
    while (at < end) {
        // Runs are delta coded: each first is counted from the end of the previous run, and each
        // count is stored minus one. The pairs (2,0) and (3,1) give entry 2 alone, then entries 6
        // and 7.
        const std::uint64_t first = next + number(postings, at, end);
        const std::uint64_t count = number(postings, at, end) + 1;
        // Each number is below 2^35, so this 64-bit sum cannot wrap, and passing the check makes
        // both casts below fit.
        if (first + count > header_.entryCount) {
            damaged("a word's postings name an entry that is missing");
        }
        visit(static_cast<Entry>(first), static_cast<std::uint32_t>(count));
        next = first + count;
    }
}

std::optional<Format::Name> SearchIndexFile::nameRecord(Section section, Entry entry) const {
    const Format::Section record = sectionRecord(section);
    std::uint32_t low = 0;
    std::uint32_t high = record.nameCount;
    // Names are sorted by entry; an entry without a short name in the section gives none.
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const auto name = this->record<Format::Name>(record.namesOffset +
                                                     std::size_t{middle} * sizeof(Format::Name));
        if (name.entry == entry) {
            return name;
        }
        if (name.entry < entry) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> SearchIndexFile::name(Section section, Entry entry) const {
    if (const auto record = nameRecord(section, entry)) {
        return string(record->shown);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> SearchIndexFile::nameWordCount(Section section, Entry entry) const {
    if (const auto record = nameRecord(section, entry)) {
        return record->wordCount;
    }
    return std::nullopt;
}

void SearchIndexFile::forEachPossiblyNamed(Section section, std::string_view phrase,
                                           const std::function<void(Entry)>& visit) const {
    const Format::Section record = sectionRecord(section);
    const auto phraseAt = [&](std::uint32_t index) {
        return this->record<Format::Phrase>(record.phrasesOffset +
                                            std::size_t{index} * sizeof(Format::Phrase));
    };
    // Phrases are sorted by hash; the search finds the first phrase with this hash, and the loop
    // visits every phrase that shares it, colliding ones included.
    const std::uint32_t hash = Format::phraseHash(phrase);
    std::uint32_t low = 0;
    std::uint32_t high = record.phraseCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (phraseAt(middle).hash < hash) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (std::uint32_t index = low; index < record.phraseCount; ++index) {
        const Format::Phrase named = phraseAt(index);
        if (named.hash != hash) {
            break;
        }
        if (named.entry >= header_.entryCount) {
            damaged("a name belongs to an entry that is missing");
        }
        visit(named.entry);
    }
}

std::uint32_t SearchIndexFile::wordCount(Section section) const {
    return sectionRecord(section).wordCount;
}

std::string_view SearchIndexFile::word(Section section, std::uint32_t index) const {
    const Format::Section record = sectionRecord(section);
    // Excludes the end-marker record, which wordRecord alone would allow.
    if (index >= record.wordCount) {
        damaged("a word is missing");
    }
    return string(wordRecord(record, index).text);
}
