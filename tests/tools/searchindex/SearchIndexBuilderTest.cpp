#include "SearchIndexBuilder.h"

#include <gtest/gtest.h>

#include "tools/searchindex/SearchIndexFixture.h"
#include "unicodedata/SearchIndexFile.h"

namespace {

std::vector<std::string> wordsBeginning(const SearchIndexFile& index, const std::string& locale,
                                        const std::string& prefix) {
    std::vector<std::string> texts;
    index.forEachPrefixMatch(*index.findSection(locale), prefix,
                             [&](bool, SearchIndexFile::Entry first, std::uint32_t count) {
                                 for (std::uint32_t e = first; e < first + count; ++e) {
                                     texts.push_back(index.entryText(e));
                                 }
                             });
    return texts;
}

}  // namespace

TEST(SearchIndexBuilder, WritesTheSameIndexFromTheSameData) {
    const SearchIndexFixture first;
    const SearchIndexFixture second;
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
    } cases[] = {{"de_CH", "de"}, {"de", nullptr},      {"fr", nullptr},
                 {"en", nullptr}, {"sr_Latn", nullptr}, {"unicode", nullptr}};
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
    EXPECT_EQ(wordsBeginning(*index, "unicode", "ideograph"),
              (std::vector<std::string>{"一", "丁"}));
    EXPECT_TRUE(wordsBeginning(*index, "unicode", "4e0").empty());
    EXPECT_EQ(wordsBeginning(*index, "en", "keycap"), std::vector<std::string>{"#⃣"});
}

TEST(SearchIndexBuilder, SaysWhenTheFolderHoldsNoAnnotations) {
    SearchIndexBuilder builder;
    std::string error;
    EXPECT_FALSE(builder.addCldr("/nonexistent/cldr/common", error));
    EXPECT_NE(error.find("no annotations in \"/nonexistent/cldr/common\""), std::string::npos)
        << error;
}
