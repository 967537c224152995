/*
 * Builds the binary search index from interned words and entries keyed by their text: the Unicode
 * section, then one section per locale. addUnicodeNames and addCldr fill the builder, and write
 * reads it in one pass. write lays down the header space, the entry table and the section records,
 * then each section's word, name and phrase tables. The postings of all sections come after those
 * tables, then the string pool. Offsets not known in time are filled in afterwards with putAt, and
 * the header is written last.
 */
#include "SearchIndexBuilder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <unordered_map>

#include "foundation/ErrorText.h"
#include "foundation/NSString.h"
#include "foundation/Utf8Validation.h"
#include "unicodedata/SearchFolding.h"
#include "unicodedata/SearchIndexFormat.h"
#include "unicodedata/UnicodeCharacterNames.h"

namespace Format = SearchIndexFormat;
namespace fs = std::filesystem;

namespace {

std::string hexadecimal(char32_t codePoint) {
    char digits[16];
    // At least four lower-case hex digits: U+4E00 gives "4e00" and U+41 gives "0041". The result
    // is compared with the words of the name, so its form must match what SearchFolding yields.
    std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(codePoint));
    return digits;
}

// The file as it is put together: aligned tables of little-endian words and a pool of
// strings, each kept once.
class Output {
public:
    // Records are copied as raw bytes in host order.
    std::uint32_t offset() const { return static_cast<std::uint32_t>(bytes_.size()); }
    template <class Record>
    void put(const Record& record) {
        const auto at = bytes_.size();
        bytes_.resize(at + sizeof record);
        std::memcpy(bytes_.data() + at, &record, sizeof record);
    }
    template <class Record>
    void putAt(std::uint32_t at, const Record& record) {
        // Overwrites bytes already there; reserve must have made room for the whole record at at.
        std::memcpy(bytes_.data() + at, &record, sizeof record);
    }
    void reserve(std::size_t bytes) { bytes_.resize(bytes_.size() + bytes); }
    void append(const std::string& bytes) { bytes_ += bytes; }
    void align() { bytes_.resize((bytes_.size() + 3) / 4 * 4); }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

class StringPool {
public:
    // Equal texts share one copy: adding "en" twice returns the same offset and a length of 2.
    Format::StringRef add(const std::string& text) {
        const auto [found, added] =
            offsets_.try_emplace(text, static_cast<std::uint32_t>(pool_.size()));
        if (added) {
            pool_ += text;
        }
        return {found->second, static_cast<std::uint32_t>(text.size())};
    }
    // A sequence: its length in a byte, then its bytes.
    std::uint32_t addSequence(const std::string& text) {
        // Sequences are not shared, and the byte cuts any length over 255, which is why
        // addAnnotations skips longer texts.
        const auto at = static_cast<std::uint32_t>(pool_.size());
        pool_ += static_cast<char>(static_cast<unsigned char>(text.size()));
        pool_ += text;
        return at;
    }
    const std::string& bytes() const { return pool_; }

private:
    std::string pool_;
    std::unordered_map<std::string, std::uint32_t> offsets_;
};

// Seven bits per byte, lowest first, with the high bit set while more follow. 300 is written as
// 0xAC 0x02, and 0 as the single byte 0x00.
void putNumber(std::string& out, std::uint64_t value) {
    do {
        std::uint8_t byte = value & 0x7Fu;
        value >>= 7;
        if (value != 0) {
            byte |= 0x80u;
        }
        out += static_cast<char>(byte);
    } while (value != 0);
}

// The XML files of a folder, by name, so that the index is the same from the same data.
std::vector<fs::path> xmlFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // The error is ignored: a folder that cannot be read gives no files, and addCldr then reports
    // the missing annotations.
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (item.path().extension() == ".xml") {
            files.push_back(item.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Entries as runs of consecutive entries.
std::string runsOf(const std::vector<std::uint32_t>& entries) {
    // Expects ascending entries without duplicates. Each run is written as its gap from the end of
    // the previous run, then its length minus one. [3,4,5,9] gives (3,2) and then (3,0), since
    // next is 6 after the first run.
    std::string out;
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t last = i;
        while (last + 1 < entries.size() && entries[last + 1] == entries[last] + 1) {
            ++last;
        }
        putNumber(out, entries[i] - next);
        putNumber(out, last - i);
        next = entries[last] + 1;
        i = last + 1;
    }
    return out;
}

// The postings of one word: the byte lengths of its first two lists, then its lists, each
// entry in the first that has it.
std::string postingsOf(std::array<std::vector<std::uint32_t>, 3>& lists) {
    std::vector<std::uint32_t> earlier;
    std::array<std::string, 3> runs;
    // Each list loses the entries of the lists before it, and earlier grows to the union. With
    // names [2] and keywords [2,5], the keyword run holds only 5.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::vector<std::uint32_t>& entries = lists[i];
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        std::vector<std::uint32_t> own;
        std::set_difference(entries.begin(), entries.end(), earlier.begin(), earlier.end(),
                            std::back_inserter(own));
        runs[i] = runsOf(own);
        std::vector<std::uint32_t> all;
        std::set_union(earlier.begin(), earlier.end(), own.begin(), own.end(),
                       std::back_inserter(all));
        earlier = std::move(all);
    }
    std::string out;
    // The third list's length is not written: it runs to the end of the word's postings, which the
    // following Word record gives.
    putNumber(out, runs[0].size());
    putNumber(out, runs[1].size());
    return out + runs[0] + runs[1] + runs[2];
}

}  // namespace

std::uint32_t SearchIndexBuilder::wordId(const std::string& word) {
    // Ids are handed out in first-seen order and index words_.
    const auto [found, added] =
        wordIds_.try_emplace(word, static_cast<std::uint32_t>(words_.size()));
    if (added) {
        words_.push_back(word);
    }
    return found->second;
}

void SearchIndexBuilder::addUnicodeName(char32_t codePoint, const std::string& name) {
    std::string text;
    NSString::appendCodePoint(codePoint, text);
    const std::string number = hexadecimal(codePoint);
    // Creates the entry on first use; a second call for the same code point adds its words again.
    Entry& entry = unicode_[text];
    bool algorithmic = false;
    for (const std::string& word : SearchFolding::words(name)) {
        if (word == number) {
            algorithmic = true;
        } else {
            // Word ids in name order, duplicates kept.
            entry.nameWords.push_back(wordId(word));
        }
    }
    // An algorithmic name is never typed whole: its number finds it.
    if (!algorithmic) {
        // Left empty otherwise, so write makes no phrase record for an algorithmic name.
        entry.folded = SearchFolding::phrase(name);
    }
    texts_.insert(text);
}

void SearchIndexBuilder::addUnicodeNames() {
    UnicodeCharacterNames::forEachNamed(
        [this](char32_t codePoint, const std::string& name) { addUnicodeName(codePoint, name); });
}

void SearchIndexBuilder::addAnnotations(const CldrAnnotationFile& file) {
    // Derived files are read after the plain ones; a locale found in both merges into one section.
    Section& section = locales_[file.locale];
    for (const CldrAnnotationFile::Annotation& annotation : file.annotations) {
        // A sequence's length is kept in a byte.
        if (CldrAnnotationFile::inherits(annotation.value) || annotation.text.size() > 255) {
            continue;
        }
        Entry& entry = section[annotation.text];
        // A short name replaces the one before, with its phrase and words, whereas keywords add up
        // across files.
        if (annotation.shortName) {
            entry.shortName = annotation.value;
            entry.folded = SearchFolding::phrase(annotation.value);
            entry.nameWords.clear();
            for (const std::string& word : SearchFolding::words(annotation.value)) {
                entry.nameWords.push_back(wordId(word));
            }
            continue;
        }
        for (const std::string& keyword : CldrAnnotationFile::keywords(annotation.value)) {
            const std::vector<std::string> words = SearchFolding::words(keyword);
            for (const std::string& word : words) {
                (words.size() == 1 ? entry.keywords : entry.keywordParts).push_back(wordId(word));
            }
        }
        texts_.insert(annotation.text);
    }
}

bool SearchIndexBuilder::addCldr(const std::string& commonFolder, std::string& error) {
    const fs::path common = commonFolder;
    std::size_t files = 0;
    // Each folder in name order; the first file that fails stops the build, with the reader's
    // message in error.
    for (const char* folder : {"annotations", "annotationsDerived"}) {
        for (const fs::path& path : xmlFiles(common / folder)) {
            const auto file = CldrAnnotationFile::read(path.string(), error);
            if (!file) {
                return false;
            }
            addAnnotations(*file);
            ++files;
        }
    }
    if (files == 0) {
        error = "no annotations in " + ErrorText::quoted(commonFolder) +
                " (is unicode-cldr-core installed?)";
        return false;
    }
    const fs::path supplemental = common / "supplemental" / "supplementalData.xml";
    // Optional: without it, parents_ keeps whatever it held before, and parentOf only cuts names.
    if (fs::exists(supplemental)) {
        auto parents = CldrParentLocales::read(supplemental.string(), error);
        if (!parents) {
            return false;
        }
        parents_ = std::move(*parents);
    }
    return true;
}

std::string SearchIndexBuilder::write() const {
    const CldrParentLocales& parents = parents_;
    // The entries in the byte order of their text, as the reader's binary search expects.
    std::unordered_map<std::string, std::uint32_t> entryOf;
    std::vector<const std::string*> entryTexts(texts_.size());
    std::uint32_t index = 0;
    // texts_ is ordered, so an entry's index is its place in byte order.
    for (const std::string& text : texts_) {
        entryOf.emplace(text, index);
        entryTexts[index++] = &text;
    }

    // The sections: the Unicode names, then the locales by name (root, which annotates
    // nothing, is left out).
    std::vector<std::pair<std::string, const Section*>> sections{
        {Format::kUnicodeSection, &unicode_}};
    // locales_ is ordered, so sections after the Unicode one come by locale name.
    for (const auto& [locale, section] : locales_) {
        if (locale != "root" && !section.empty()) {
            sections.emplace_back(locale, &section);
        }
    }
    const auto sectionIndex = [&sections](const std::string& locale) -> std::uint32_t {
        // Starts at 1, so the Unicode section is never a parent. A locale with no section here
        // (root, or one with no annotations) gives kNoParent.
        for (std::size_t i = 1; i < sections.size(); ++i) {
            if (sections[i].first == locale) {
                return static_cast<std::uint32_t>(i);
            }
        }
        return Format::kNoParent;
    };

    Output out;
    StringPool strings;
    Format::Header header{};
    std::memcpy(header.magic, Format::kMagic, sizeof header.magic);
    header.version = Format::kVersion;
    header.entryCount = static_cast<std::uint32_t>(entryTexts.size());
    header.sectionCount = static_cast<std::uint32_t>(sections.size());
    // Room only: the header's offsets are known once everything after it is laid out.
    out.reserve(sizeof header);

    header.entriesOffset = out.offset();
    for (const std::string* text : entryTexts) {
        const std::vector<char32_t> codePoints = Utf8Validation::codePoints(*text);
        // A single code point is stored as itself. A longer text is stored as the flag joined with
        // its sequence's offset in the string pool.
        out.put<std::uint32_t>(codePoints.size() == 1
                                   ? static_cast<std::uint32_t>(codePoints[0])
                                   : Format::kSequenceFlag | strings.addSequence(*text));
    }

    header.sectionsOffset = out.offset();
    const std::uint32_t sectionRecords = out.offset();
    // Filled in after the loop, once the postings' position is known.
    out.reserve(sections.size() * sizeof(Format::Section));

    // The locales first: finding a section reads them all.
    for (const auto& [locale, section] : sections) {
        strings.add(locale);
    }
    std::string postings;
    std::vector<Format::Section> records;
    for (const auto& [locale, section] : sections) {
        Format::Section record{};
        // Returns the offset from the earlier add.
        record.locale = strings.add(locale);
        record.parent = Format::kNoParent;
        if (locale != Format::kUnicodeSection) {
            // Walks up until an ancestor has a section. For en_GB this is en_001, then en, then
            // root, then nothing; a skipped ancestor is passed over.
            for (std::string parent = parents.parentOf(locale); !parent.empty();
                 parent = parents.parentOf(parent)) {
                if ((record.parent = sectionIndex(parent)) != Format::kNoParent) {
                    break;
                }
            }
        }
        // Each word with the entries that have it in their short names, as keywords of their
        // own and as words of longer keywords, in the bytes' order.
        std::map<std::string_view, std::array<std::vector<std::uint32_t>, 3>> words;
        for (const auto& [text, entry] : *section) {
            const std::uint32_t entryIndex = entryOf.at(text);
            const std::vector<std::uint32_t>* fields[] = {&entry.nameWords, &entry.keywords,
                                                          &entry.keywordParts};
            for (std::size_t field = 0; field < 3; ++field) {
                for (const std::uint32_t word : *fields[field]) {
                    // Keyed by views into words_, which outlives the map; the fields 0, 1 and 2
                    // fill the lists in that order.
                    words[words_[word]][field].push_back(entryIndex);
                }
            }
        }
        // Relative to all sections' postings for now; shifted once they are placed.
        record.postingsOffset = static_cast<std::uint32_t>(postings.size());
        std::string own;
        record.wordsOffset = out.offset();
        record.wordCount = static_cast<std::uint32_t>(words.size());
        for (auto& [word, lists] : words) {
            // Each Word gives its offset within this section's own postings.
            out.put(Format::Word{strings.add(std::string(word)),
                                 static_cast<std::uint32_t>(own.size())});
            own += postingsOf(lists);
        }
        // Closing record with an empty string, so each word's postings end where the next record
        // starts. Words of 5 and 3 bytes give 0, 5 and then 8.
        out.put(Format::Word{{0, 0}, static_cast<std::uint32_t>(own.size())});
        postings += own;
        record.postingsSize = static_cast<std::uint32_t>(own.size());

        std::map<std::uint32_t, const Entry*> named;
        std::vector<Format::Phrase> phrases;
        for (const auto& [text, entry] : *section) {
            if (!entry.shortName.empty()) {
                named.emplace(entryOf.at(text), &entry);
            }
            if (!entry.folded.empty()) {
                phrases.push_back({Format::phraseHash(entry.folded), entryOf.at(text)});
            }
        }
        record.namesOffset = out.offset();
        record.nameCount = static_cast<std::uint32_t>(named.size());
        // In entry index order, from the map.
        for (const auto& [entryIndex, entry] : named) {
            out.put(Format::Name{entryIndex, strings.add(entry->shortName),
                                 static_cast<std::uint32_t>(entry->nameWords.size())});
        }
        std::sort(phrases.begin(), phrases.end(), [](const auto& a, const auto& b) {
            // Entry index breaks ties between equal hashes, so the same data gives the same bytes.
            return a.hash != b.hash ? a.hash < b.hash : a.entry < b.entry;
        });
        record.phrasesOffset = out.offset();
        record.phraseCount = static_cast<std::uint32_t>(phrases.size());
        for (const Format::Phrase& phrase : phrases) {
            out.put(phrase);
        }
        records.push_back(record);
    }
    // The postings follow the tables; their offsets become the file's.
    const std::uint32_t postingsStart = out.offset();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The offsets stored so far count from the first section's postings.
        records[i].postingsOffset += postingsStart;
        out.putAt(static_cast<std::uint32_t>(sectionRecords + i * sizeof(Format::Section)),
                  records[i]);
    }
    out.append(postings);
    header.stringsOffset = out.offset();
    header.stringsSize = static_cast<std::uint32_t>(strings.bytes().size());
    out.append(strings.bytes());
    header.fileSize = out.offset();
    // Last, now that every offset and the total size are known.
    out.putAt(0, header);
    return std::move(out.bytes());
}
