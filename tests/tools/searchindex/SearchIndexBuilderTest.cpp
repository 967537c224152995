/*
 * Builds the fixture index and reads it back through SearchIndexFile to check what
 * SearchIndexBuilder writes. The tests check identical bytes from identical input, and sections
 * linked to their parents without the parent's words. They also check sequence entries,
 * algorithmic names without code points, and a Name field kept apart from Keyword, with its word
 * count.
 */
#include "SearchIndexBuilder.h"

#include <gtest/gtest.h>

#include <optional>

#include "tools/searchindex/SearchIndexFixture.h"
#include "unicodedata/SearchIndexFile.h"

namespace {

using Field = SearchIndexFile::Field;

// The texts of the entries with a word that begins with the prefix, in the field or in any.
std::vector<std::string> wordsBeginning(const SearchIndexFile& index, const std::string& locale,
                                        const std::string& prefix,
                                        std::optional<Field> field = std::nullopt) {
    std::vector<std::string> texts;
    // findSection is dereferenced, so the locale must have a section. Each match reports a run of
    // count entries starting at first; its bool is not needed here.
    index.forEachPrefixMatch(
        *index.findSection(locale), prefix,
        [&](Field found, bool, SearchIndexFile::Entry first, std::uint32_t count) {
            for (std::uint32_t e = first; e < first + count; ++e) {
                if (!field || found == *field) {
                    texts.push_back(index.entryText(e));
                }
            }
        });
    return texts;
}

}  // namespace

TEST(SearchIndexBuilder, WritesTheSameIndexFromTheSameData) {
    const SearchIndexFixture first;
    const SearchIndexFixture second;
    // Both fixtures build from scratch, so equal bytes show that the build repeats exactly for
    // this input.
    EXPECT_EQ(first.bytes(), second.bytes());
}

TEST(SearchIndexBuilder, KeepsEachLocalesOwnWordsAndNamesItsParent) {
    const SearchIndexFixture fixture;
    std::string error;
    const auto index = SearchIndexFile::open(fixture.path(), error);
    ASSERT_TRUE(index) << error;
    const struct {
        const char* locale;
        const char* parent;
    } cases[] = {{"de_CH", "de"}, {"de", nullptr},      {"fr", nullptr},     {"en", nullptr},
                 {"en_GB", "en"}, {"sr_Latn", nullptr}, {"unicode", nullptr}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.locale);
        const auto section = index->findSection(item.locale);
        ASSERT_TRUE(section);
        const auto parent = index->sectionParent(*section);
        EXPECT_EQ(parent ? std::string(index->sectionLocale(*parent)) : "",
                  item.parent ? item.parent : "");
    }
    // The Swiss file's own keyword, not its parent's, and nothing of what it inherits.
    EXPECT_EQ(wordsBeginning(*index, "de_CH", "bodenstrich"), std::vector<std::string>{"_"});
    EXPECT_TRUE(wordsBeginning(*index, "de_CH", "unterstrich").empty());
    EXPECT_TRUE(wordsBeginning(*index, "de_CH", "pfeil").empty());
    EXPECT_FALSE(index->name(*index->findSection("de_CH"), *index->findEntry("→")));
    EXPECT_EQ(index->name(*index->findSection("de"), *index->findEntry("→")), "Pfeil nach rechts");
}

TEST(SearchIndexBuilder, KeepsSequencesAndLeavesOutTheNumbersOfAlgorithmicNames) {
    const SearchIndexFixture fixture;
    std::string error;
    const auto index = SearchIndexFile::open(fixture.path(), error);
    ASSERT_TRUE(index) << error;
    EXPECT_TRUE(index->findEntry("🇫🇷"));
    EXPECT_TRUE(index->findEntry("#⃣"));
    // Both ideographs are found by a word of their algorithmic name, but "4e0" finds nothing, so
    // the hex part is left out.
    EXPECT_EQ(wordsBeginning(*index, "unicode", "ideograph"),
              (std::vector<std::string>{"一", "丁"}));
    EXPECT_TRUE(wordsBeginning(*index, "unicode", "4e0").empty());
    EXPECT_EQ(wordsBeginning(*index, "en", "keycap"), std::vector<std::string>{"#⃣"});
}

// A word of a short name is told from one of the keywords alone, and a short name keeps how
// many words it has, for the ranking.
TEST(SearchIndexBuilder, TellsTheWordsOfShortNamesFromKeywords) {
    const SearchIndexFixture fixture;
    std::string error;
    const auto index = SearchIndexFile::open(fixture.path(), error);
    ASSERT_TRUE(index) << error;
    using Texts = std::vector<std::string>;
    const struct {
        const char* locale;
        const char* prefix;
        Texts named;
        Texts described;
    } cases[] = {
        {"en", "heart", {"♥", "💔"}, {"💌"}}, {"en", "check", {"☑", "✔"}, {}},
        {"en", "card", {}, {"♥"}},          {"en_GB", "tick", {"☑", "✔"}, {}},
        {"en_GB", "box", {"☑"}, {}},        {"en_GB", "mark", {}, {"✔"}},
        {"unicode", "heart", {"☙"}, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.locale) + " " + item.prefix);
        EXPECT_EQ(wordsBeginning(*index, item.locale, item.prefix, Field::Name), item.named);
        EXPECT_EQ(wordsBeginning(*index, item.locale, item.prefix, Field::Keyword), item.described);
    }
    const SearchIndexFile::Section english = *index->findSection("en");
    // The count belongs to the section's short name: ✔ has 2 words in en and 1 in en_GB, and the
    // unicode section keeps no count.
    EXPECT_EQ(index->nameWordCount(english, *index->findEntry("☑")), 4u);
    EXPECT_EQ(index->nameWordCount(english, *index->findEntry("✔")), 2u);
    EXPECT_EQ(index->nameWordCount(*index->findSection("en_GB"), *index->findEntry("✔")), 1u);
    EXPECT_FALSE(index->nameWordCount(*index->findSection("unicode"), *index->findEntry("☙")));
}

TEST(SearchIndexBuilder, SaysWhenTheFolderHoldsNoAnnotations) {
    SearchIndexBuilder builder;
    std::string error;
    // The path does not exist, so addCldr finds no annotation file and the error quotes the
    // folder.
    EXPECT_FALSE(builder.addCldr("/nonexistent/cldr/common", error));
    EXPECT_NE(error.find("no annotations in \"/nonexistent/cldr/common\""), std::string::npos)
        << error;
}
