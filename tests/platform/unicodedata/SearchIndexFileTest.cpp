/*
 * Tests opening a binary search index. A file written by the builder fixture opens with its
 * entries and locale sections. A damaged header, a cut or lengthened file, a directory or a named
 * pipe is refused with a one-line error. A final sweep spoils each four-byte word after the header
 * in turn and runs searches over whatever still opens. It expects results or a SearchIndexDamage
 * exception that says the index is damaged. The helpers read and patch raw bytes with memcpy, so
 * the offsetof positions of Format::Header and Format::Section match the bytes on disk.
 */
#include "unicodedata/SearchIndexFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "TestFiles.h"
#include "platform/foundation/UnblockedPipe.h"
#include "tools/searchindex/SearchIndexFixture.h"
#include "unicodedata/SymbolSearch.h"

namespace Format = SearchIndexFormat;

namespace {

// The caller must pass at least sizeof(Header) bytes, as the fixture's file has.
Format::Header headerOf(const std::string& bytes) {
    Format::Header header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// Writes value in host byte order over four bytes at offset. offset plus four must lie within
// bytes.
void putWord(std::string& bytes, std::size_t offset, std::uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

}  // namespace

TEST(SearchIndexFile, OpensWhatTheBuilderWrote) {
    const SearchIndexFixture fixture;
    std::string error;
    const auto index = SearchIndexFile::open(fixture.path(), error);
    ASSERT_TRUE(index) << error;
    EXPECT_EQ(index->byteSize(), fixture.bytes().size());
    ASSERT_TRUE(index->findEntry("→"));
    EXPECT_EQ(index->entryText(*index->findEntry("→")), "→");
    ASSERT_TRUE(index->findEntry("🇫🇷"));
    EXPECT_EQ(index->entryText(*index->findEntry("🇫🇷")), "🇫🇷");
    // A letter the fixture never added has no entry.
    EXPECT_FALSE(index->findEntry("x"));
    EXPECT_TRUE(index->findSection("unicode"));
    EXPECT_TRUE(index->findSection("de_CH"));
    // Root annotates nothing and is no section.
    EXPECT_FALSE(index->findSection("root"));
}

TEST(SearchIndexFile, RefusesADamagedHeaderWithOneLine) {
    const SearchIndexFixture fixture;
    const std::string good = fixture.bytes();
    const Format::Header header = headerOf(good);
    const struct {
        const char* damage;
        std::function<std::string()> bytes;
    } cases[] = {
        {"empty", [] { return std::string(); }},
        {"cut in the header", [&] { return good.substr(0, 20); }},
        {"cut after the header", [&] { return good.substr(0, sizeof header + 8); }},
        {"cut by one byte", [&] { return good.substr(0, good.size() - 1); }},
        {"longer than it says", [&] { return good + "x"; }},
        {"another magic",
         [&] {
             std::string b = good;
             b[0] = 'X';
             return b;
         }},
        {"another version",
         [&] {
             std::string b = good;
             putWord(b, offsetof(Format::Header, version), 99);
             return b;
         }},
        {"entries past the end",
         [&] {
             std::string b = good;
             putWord(b, offsetof(Format::Header, entryCount), 0x40000000);
             return b;
         }},
        {"sections past the end",
         [&] {
             std::string b = good;
             // putWord writes two uint32 fields into a Section, so a section needs more than the
             // four bytes left here.
             putWord(b, offsetof(Format::Header, sectionsOffset), header.fileSize - 4);
             return b;
         }},
        {"strings past the end",
         [&] {
             std::string b = good;
             putWord(b, offsetof(Format::Header, stringsSize), 0xFFFFFFFF);
             return b;
         }},
        {"a section's words past the end",
         [&] {
             std::string b = good;
             // The first section record starts at sectionsOffset, which was read from the good
             // file.
             putWord(b, header.sectionsOffset + offsetof(Format::Section, wordsOffset),
                     header.fileSize);
             return b;
         }},
        {"a section's parent missing",
         [&] {
             std::string b = good;
             putWord(b, header.sectionsOffset + offsetof(Format::Section, parent), 1000);
             return b;
         }},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.damage);
        // rewrite replaces the fixture file's contents, so each case opens its own damaged copy.
        fixture.rewrite(item.bytes());
        std::string error;
        EXPECT_FALSE(SearchIndexFile::open(fixture.path(), error));
        // Every refusal names the search index and fits on one line, so it can be shown as it is.
        EXPECT_NE(error.find("the search index"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(SearchIndexFile, RefusesWhatIsNoFile) {
    std::string error;
    EXPECT_FALSE(SearchIndexFile::open("/nonexistent/SymbolSearch.index", error));
    EXPECT_FALSE(error.empty());
    // /tmp is a directory, so open must check the file type and not only that the path opens.
    EXPECT_FALSE(SearchIndexFile::open("/tmp", error));
    EXPECT_EQ(error, "not a regular file");
    // A named pipe in the index's place, which no open waits on.
    const TemporaryFolder folder("glyphboard-search-index");
    UnblockedPipe pipe(folder.path() + "/SymbolSearch.index");
    ASSERT_TRUE(pipe.made());
    // Opening a FIFO for reading blocks until a writer appears, so returnsAtOnce catches an open
    // that does not check the type first.
    EXPECT_TRUE(pipe.returnsAtOnce([&] {
        EXPECT_FALSE(SearchIndexFile::open(folder.path() + "/SymbolSearch.index", error));
    }));
    EXPECT_EQ(error, "not a regular file");
}

// Whatever word of the file is spoiled, a search over it answers or throws the damage, and
// never reads outside the file (the sanitizer would stop the test).
TEST(SearchIndexFile, ASearchOverAnyDamagedWordAnswersOrSaysTheIndexIsDamaged) {
    const SearchIndexFixture fixture;
    const std::string good = fixture.bytes();
    std::size_t damages = 0;
    // Every aligned word past the header is tried. Damage that open detects is refused and
    // skipped, since only damage that reaches a search matters here.
    for (std::size_t offset = sizeof(Format::Header); offset + 4 <= good.size(); offset += 4) {
        // Each word is tried with all bits set and with 0x10000.
        for (const std::uint32_t value : {0xFFFFFFFFu, 0x10000u}) {
            std::string bytes = good;
            putWord(bytes, offset, value);
            fixture.rewrite(bytes);
            std::string error;
            const auto index = SearchIndexFile::open(fixture.path(), error);
            if (!index) {
                continue;
            }
            try {
                // The locales and preferred texts make the search touch sections, entries and word
                // lists that the damage may have hit.
                SymbolSearch search(index, {"de_CH", "fr"});
                search.setPreferred({"→", "★"});
                // The queries cover a prefix, an accented word, a code point number, a symbol
                // itself, a German word and an ideograph number, so that each lookup path runs.
                for (const char* query : {"a", "fl", "flèche", "U+2192", "→", "strich", "4e00"}) {
                    search.find(query, 20);
                }
            } catch (const SearchIndexDamage& damage) {
                ++damages;
                EXPECT_NE(std::string(damage.what()).find("damaged"), std::string::npos);
            }
        }
    }
    // At least one spoiled word must reach a search and throw, so the catch branch is known to
    // run.
    EXPECT_GT(damages, 0u);
}
