/*
 * Tests the details shown for a chosen symbol. Its name, keywords and related symbols come in the
 * person's language from the small SymbolDetailsIndex. Per-code-point facts come from the Unicode
 * database. Related symbols come from decomposition, from the base and other toned forms, then
 * from symbols that share keywords. Without an index, the name falls back to sentence-case Unicode
 * names, and related symbols to decomposition and base forms alone.
 */
#include "unicodedata/SymbolDetails.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/unicodedata/SymbolDetailsIndex.h"

namespace {

using Texts = std::vector<std::string>;

class SymbolDetailsTest : public ::testing::Test {
protected:
    // The ASSERT ends the test before any use of a null index.
    void SetUp() override {
        std::string error;
        index_ = SearchIndexFile::open(fixture_.path(), error);
        ASSERT_TRUE(index_) << error;
    }

    // Declared before index_, so the file is written before SetUp opens it and removed only after
    // index_ is destroyed.
    SymbolDetailsIndex fixture_;
    std::shared_ptr<const SearchIndexFile> index_;
};

TEST_F(SymbolDetailsTest, NamesTheSymbolAndGivesItsKeywordsAndRelatedInThePersonsLanguage) {
    const struct {
        const char* text;
        Texts languages;
        const char* name;
        Texts keywords;
        Texts related;
    } cases[] = {
        // Its composite, then the sign that shares two of its keywords (not "=", one).
        {"≈", {}, "almost equal", {"almost", "approximate", "approximation", "equal"}, {"≉", "≃"}},
        {"≈", {"fr_FR"}, "presque égal", {"approximation", "egal", "environ", "presque"}, {"≉"}},
        // The base, its other tones that CLDR names, then the thumbs down.
        {"👍🏽",
         {},
         "thumbs up: medium skin tone",
         {"1", "hand", "medium", "skin", "thumb", "thumbs", "tone", "up"},
         {"👍", "👍🏻", "👍🏿", "👎"}},
        {"👍\uFE0F",
         {},
         "thumbs up",
         {"1", "hand", "thumb", "thumbs", "up"},
         {"👍🏻", "👍🏽", "👍🏿", "👎"}},
        // The French name, but no French keyword that another symbol has.
        {"👍",
         {"fr"},
         "pouce vers le haut",
         {"haut", "le", "main", "pouce", "super", "vers"},
         {"👍🏻", "👍🏽", "👍🏿"}},
        {"≉", {}, "Not almost equal to", {}, {"≈"}},
        {"ab", {}, "Latin small letter a, Latin small letter b", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Keywords come out folded and sorted, as the rows show: "+1" gives "1" and "égal" gives
        // "egal".
        const SymbolDetails details(c.text, index_, c.languages);
        EXPECT_EQ(details.name(), c.name);
        EXPECT_EQ(details.keywords(), c.keywords);
        EXPECT_EQ(details.related(), c.related);
    }
}

TEST_F(SymbolDetailsTest, GivesEachCodePointsFacts) {
    // The combining acute stays a code point of its own, since the text is listed without being
    // normalized.
    const SymbolDetails details("e\u0301\u00BD", index_, {});
    EXPECT_EQ(details.text(), "e\u0301\u00BD");
    EXPECT_EQ(details.labelLine(), "U+0065 U+0301 U+00BD");
    const auto& codePoints = details.codePoints();
    ASSERT_EQ(codePoints.size(), 3u);
    EXPECT_EQ(codePoints[0].value, U'e');
    EXPECT_EQ(codePoints[0].category, "Lowercase Letter");
    EXPECT_EQ(codePoints[1].block, "Combining Diacritical Marks");
    EXPECT_EQ(codePoints[1].script, "Inherited");
    EXPECT_FALSE(codePoints[0].decomposition);
    ASSERT_TRUE(codePoints[2].decomposition);
    EXPECT_EQ(codePoints[2].decomposition->kind, "Fraction");
    // ½ decomposes, as a Fraction, into 1, a fraction slash and 2.
    EXPECT_EQ(codePoints[2].decomposition->text, "1\u20442");
}

TEST_F(SymbolDetailsTest, TellsWhatTheDatabaseKnowsWithoutTheIndex) {
    // With a null index, the language is ignored and the names of several code points are joined
    // with a comma and a space.
    const SymbolDetails details("👍🏽", nullptr, {"fr"});
    EXPECT_EQ(details.name(), "Thumbs up sign, Emoji modifier fitzpatrick type-4");
    EXPECT_TRUE(details.keywords().empty());
    EXPECT_EQ(details.related(), Texts{"👍"});
    EXPECT_EQ(details.codePoints().size(), 2u);
    EXPECT_EQ(SymbolDetails("≉", nullptr, {}).related(), Texts{"≈"});
}

TEST_F(SymbolDetailsTest, CountsBytesThatAreNotUtf8AsTheReplacementCharacter) {
    const SymbolDetails details("a\xFF", index_, {});
    // The stored text carries the replacement character, not the raw byte.
    EXPECT_EQ(details.text(), "a\uFFFD");
    EXPECT_EQ(details.labelLine(), "U+0061 U+FFFD");
}

}  // namespace
