/*
 * Tests reading an entry's keyword words back from one locale section of the index and finding the
 * entries that share words, most shared first. The fixture's helpers look up a section or an entry
 * by text and turn entry handles back into texts. A missing one is flagged with a non-fatal
 * EXPECT, so the rest of the test still reports.
 */
#include "unicodedata/SymbolKeywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/unicodedata/SymbolDetailsIndex.h"

namespace {

using Texts = std::vector<std::string>;

class SymbolKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        index_ = SearchIndexFile::open(fixture_.path(), error);
        ASSERT_TRUE(index_) << error;
    }

    SymbolKeywords keywordsIn(const std::string& locale) const {
        // A missing section yields keywords over no sections, so later lookups return nothing
        // instead of crashing.
        const auto section = index_->findSection(locale);
        EXPECT_TRUE(section) << locale;
        return SymbolKeywords(index_,
                              section ? std::vector{*section} : std::vector<std::uint32_t>{});
    }

    SearchIndexFile::Entry entry(const std::string& text) const {
        const auto found = index_->findEntry(text);
        EXPECT_TRUE(found) << text;
        // After a failed lookup, entry 0 stands in, so the call still returns a valid handle.
        return found.value_or(0);
    }

    Texts texts(const std::vector<SearchIndexFile::Entry>& entries) const {
        Texts found;
        for (const SearchIndexFile::Entry e : entries) {
            found.push_back(index_->entryText(e));
        }
        return found;
    }

    SymbolDetailsIndex fixture_;
    std::shared_ptr<const SearchIndexFile> index_;
};

TEST_F(SymbolKeywordsTest, ReadsAnEntrysWordsBackFromTheIndex) {
    const struct {
        const char* locale;
        const char* text;
        Texts words;
    } cases[] = {
        {"en", "≈", {"almost", "approximate", "approximation", "equal"}},
        {"fr", "≈", {"approximation", "egal", "environ", "presque"}},
        {"en", "👎", {"1", "down", "hand", "thumb", "thumbs"}},
        {"fr", "👎", {}},
        {"en", "e", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        // French has no keywords for 👎 and no section annotates the letter e, so those rows expect
        // no words.
        EXPECT_EQ(keywordsIn(c.locale).words(entry(c.text)), c.words);
    }
}

TEST_F(SymbolKeywordsTest, FindsTheEntriesThatShareTheMostWordsFirst) {
    const SymbolKeywords english = keywordsIn("en");
    const Texts words = english.words(entry("👍"));
    // The toned thumbs up have every word and more; the thumbs down has three of them.
    EXPECT_EQ(texts(english.sharing(words, 3)),
              (Texts{"👍", "👍🏻", "👍🏽", "👍🏿", "👎"}));
    // The second argument is the fewest shared words an entry needs. One shared word admits all
    // three equal signs, and the tie comes out in code point order: =, ≃, ≈.
    EXPECT_EQ(texts(english.sharing({"equal"}, 1)), (Texts{"=", "≃", "≈"}));
    // = has equal but not approximate, so it falls short of two.
    EXPECT_EQ(texts(english.sharing({"approximate", "equal"}, 2)), (Texts{"≃", "≈"}));
    EXPECT_TRUE(english.sharing({"xyzzy"}, 1).empty());
}

TEST_F(SymbolKeywordsTest, SaysAWordBeyondTheSectionIsMissing) {
    const auto section = index_->findSection("en");
    ASSERT_TRUE(section);
    const std::uint32_t count = index_->wordCount(*section);
    ASSERT_GT(count, 0u);
    // Word 0 is "1": "+1" folds to "1", which sorts before any letter.
    EXPECT_EQ(index_->word(*section, 0), "1");
    // An index at or past wordCount throws SearchIndexDamage instead of reading past the section.
    EXPECT_THROW(index_->word(*section, count), SearchIndexDamage);
}

}  // namespace
