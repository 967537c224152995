/*
 * Tests symbol search over the shared fixture index. It checks which symbols a query finds in the
 * person's languages and in English, how results rank, which name each result shows, and which
 * locales are searched and used for naming. Ranks run from ExactName through WholeWords to
 * Prefixes. Among equal ranks, the keyboard's preferred keys come first, then the person's own,
 * then code point order. A drawable predicate filters results, and the limit caps how many are
 * returned.
 */
#include "unicodedata/SymbolSearch.h"

#include <gtest/gtest.h>

#include "tools/searchindex/SearchIndexFixture.h"

namespace {

class SymbolSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        index_ = SearchIndexFile::open(fixture_.path(), error);
        ASSERT_TRUE(index_) << error;
    }

    // Keeps only each result's text, so whole lists compare against expected texts.
    std::vector<std::string> texts(const std::vector<SymbolSearch::Result>& results) const {
        std::vector<std::string> found;
        for (const auto& result : results) {
            found.push_back(result.text);
        }
        return found;
    }

    std::vector<std::string> find(const std::vector<std::string>& languages,
                                  const std::string& query) const {
        // A fresh search with no preferred or personal texts, limited to twenty results.
        return texts(SymbolSearch(index_, languages).find(query, 20));
    }

    SearchIndexFixture fixture_;
    std::shared_ptr<const SearchIndexFile> index_;
};

}  // namespace

TEST_F(SymbolSearchTest, FindsByEveryWordsBeginningInThePersonsLanguageAndEnglish) {
    using Texts = std::vector<std::string>;
    const struct {
        const char* query;
        std::vector<std::string> languages;
        Texts found;
    } cases[] = {
        {"flèche", {"fr"}, {"→"}},
        {"FLECHE", {"fr_FR"}, {"→"}},
        {"fle", {"fr"}, {"→"}},
        {"flèche", {}, {}},
        {"almost", {"fr"}, {"≈", "≉"}},
        {"presque", {"fr"}, {"≈"}},
        {"presque egal", {"fr"}, {"≈"}},
        {"presque arrow", {"fr"}, {}},
        {"drapeau", {"fr"}, {"🇫🇷"}},
        {"fra", {"fr"}, {"🇫🇷"}},
        {"keycap", {}, {"#⃣", "⃣"}},
        {"pfeil", {"de_CH"}, {"→"}},
        {"unterstrich", {"de_CH"}, {"_"}},
        {"bodenstrich", {"de_CH"}, {"_"}},
        {"bodenstrich", {"de"}, {}},
        {"strelica", {"sr_Latn"}, {"→"}},
        {"стрелица", {"sr_Latn"}, {}},
        {"стрелица", {"sr"}, {"→"}},
        {"cjk", {}, {"一", "丁"}},
        {"ideograph 4e01", {}, {"丁"}},
        {"xyzzy", {"fr"}, {}},
        {"   ", {"fr"}, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.query);
        // Every query word must begin a word of the same entry, so "presque arrow" finds nothing.
        // A locale reaches only its parents: de_CH finds bodenstrich and de does not, and sr_Latn
        // does not reach the Cyrillic sr words.
        EXPECT_EQ(find(item.languages, item.query), item.found);
    }
}

TEST_F(SymbolSearchTest, FindsACharacterByItselfAndByItsNumber) {
    // Every spelling here, including a zero-padded number and surrounding spaces, is the same
    // exact hit.
    for (const char* query : {"U+2192", "u+2192", "2192", "→", " → ", "U+02192"}) {
        SCOPED_TRACE(query);
        const auto results = SymbolSearch(index_, {}).find(query, 20);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results[0].text, "→");
        EXPECT_EQ(results[0].codePoints, "U+2192");
        EXPECT_EQ(results[0].rank, SymbolSearch::Rank::ExactName);
    }
    // A word of letters alone is a word, not a number.
    EXPECT_TRUE(find({}, "add").empty());
    // U+110000 is past the last code point, so it names nothing.
    EXPECT_TRUE(find({}, "U+110000").empty());
    EXPECT_EQ(find({}, "🇫🇷"), std::vector<std::string>{"🇫🇷"});
}

TEST_F(SymbolSearchTest, RanksShortNamesThenWholeWordsThenBeginnings) {
    const SymbolSearch search(index_, {});
    // The query is ≈'s whole Unicode name, while ≉'s longer name merely contains all its words.
    const auto results = search.find("almost equal to", 20);
    ASSERT_EQ(texts(results), (std::vector<std::string>{"≈", "≉"}));
    EXPECT_EQ(results[0].rank, SymbolSearch::Rank::ExactName);
    EXPECT_EQ(results[1].rank, SymbolSearch::Rank::WholeWords);

    // A Unicode name typed whole is as good as a short name.
    const auto named = search.find("Rightwards double ARROW", 20);
    ASSERT_EQ(texts(named), std::vector<std::string>{"⇒"});
    EXPECT_EQ(named[0].rank, SymbolSearch::Rank::ExactName);

    // "star" is the whole short name of ★ and a whole word of ☆'s name.
    const auto stars = search.find("star", 20);
    ASSERT_EQ(texts(stars), (std::vector<std::string>{"★", "☆"}));
    EXPECT_EQ(stars[1].rank, SymbolSearch::Rank::WholeWords);

    // "arrow" is a whole word of both arrows' names; "arr" begins it.
    const auto arrows = search.find("rightwards arr", 20);
    ASSERT_EQ(texts(arrows), (std::vector<std::string>{"→", "⇒"}));
    // One word that is only begun drops the result to Prefixes, even when the other words match
    // whole.
    EXPECT_EQ(arrows[0].rank, SymbolSearch::Rank::Prefixes);
}

// A word of a short name says what a symbol is, a keyword only what it goes with, and a word
// of a Unicode name alone is a guess: the keyboard's own keys count theirs as keywords.
TEST_F(SymbolSearchTest, RanksShortNamesBeforeKeywordsAndFewerWordsFirst) {
    const struct {
        const char* query;
        std::vector<std::string> languages;
        std::vector<std::string> preferred;
        std::vector<std::string> found;
    } cases[] = {
        {"heart", {}, {}, {"♥", "💔", "💌", "☙"}},
        {"heart", {}, {"☙"}, {"♥", "💔", "☙", "💌"}},
        {"hea", {}, {}, {"♥", "💔", "💌", "☙"}},
        {"check", {}, {}, {"✔", "☑"}},
        // The keyboard's own keys still come first among equals.
        {"check", {}, {"☑"}, {"☑", "✔"}},
        // British English is English too, whatever the person's language.
        {"tick", {"fr"}, {}, {"✔", "☑"}},
        {"tick box", {}, {}, {"☑"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.query);
        SymbolSearch search(index_, item.languages);
        // A preferred text moves only within its rank: ☙ passes 💌 but never ♥ or 💔.
        search.setPreferred(item.preferred);
        EXPECT_EQ(texts(search.find(item.query, 20)), item.found);
    }
}

TEST_F(SymbolSearchTest, PutsTheKeyboardsKeysThenThePersonsOwnFirstAmongEquals) {
    const struct {
        const char* situation;
        std::vector<std::string> preferred;
        std::vector<std::string> personal;
        std::vector<std::string> found;
    } cases[] = {
        {"by code point", {}, {}, {"→", "⇒"}},
        {"a key of the keyboard", {"⇒"}, {}, {"⇒", "→"}},
        {"a key with a presentation selector", {"⇒\uFE0E"}, {}, {"⇒", "→"}},
        {"a recently used one", {}, {"⇒"}, {"⇒", "→"}},
        {"the keyboard's before the person's", {"→"}, {"⇒"}, {"→", "⇒"}},
        {"texts the index lacks", {"x", ""}, {"\xFF"}, {"→", "⇒"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.situation);
        SymbolSearch search(index_, {});
        search.setPreferred(item.preferred);
        // Preferred texts go before personal ones among equals. Texts the index lacks, whether
        // empty or not UTF-8, change nothing.
        search.setPersonal(item.personal);
        EXPECT_EQ(texts(search.find("rightwards", 20)), item.found);
    }
}

TEST_F(SymbolSearchTest, NamesInThePersonsLanguageElseByTheUnicodeName) {
    const struct {
        std::vector<std::string> languages;
        const char* query;
        const char* name;
    } cases[] = {
        {{"fr"}, "→", "flèche vers la droite"},
        {{"fr_CA"}, "→", "flèche vers la droite"},
        {{}, "→", "right arrow"},
        {{"fr"}, "≉", "Not almost equal to"},
        {{"de_CH"}, "→", "Pfeil nach rechts"},
        {{"de_CH"}, "_", "Unterstrich"},
        {{"de"}, "🇫🇷", "flag: France"},
        {{"fr"}, "🇫🇷", "drapeau : France"},
        {{"xx", "fr"}, "★", "étoile noire"},
        {{}, "丁", "CJK unified ideograph-4E01"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.query);
        // A language the index lacks is skipped for the next one. Where no naming locale annotates
        // the symbol, the sentence-case Unicode name is shown, as for ≉ and 丁.
        const auto results = SymbolSearch(index_, item.languages).find(item.query, 1);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].name, item.name);
    }
}

TEST_F(SymbolSearchTest, LeavesOutWhatCannotBeDrawnAndStopsAtTheLimit) {
    const SymbolSearch search(index_, {});
    EXPECT_EQ(texts(search.find("rightwards", 1)), std::vector<std::string>{"→"});
    // A limit of zero returns nothing.
    EXPECT_TRUE(search.find("rightwards", 0).empty());
    const auto drawable = [](const std::string& text) { return text != "→"; };
    // The predicate filters before the limit counts, so removing → still leaves one result.
    EXPECT_EQ(texts(search.find("rightwards", 1, drawable)), std::vector<std::string>{"⇒"});
}

TEST_F(SymbolSearchTest, SearchesThePersonsLocalesWithTheirParentsAndEnglish) {
    // unicode comes first, then the locale and its parents, then en and en_GB, which are searched
    // for every person.
    EXPECT_EQ(SymbolSearch(index_, {"de_CH"}).searchedLocales(),
              (std::vector<std::string>{"unicode", "de_CH", "de", "en", "en_GB"}));
    // sr_Latn_BA has no section of its own and stops at sr_Latn, never reaching the sr section
    // written in another script.
    EXPECT_EQ(SymbolSearch(index_, {"sr_Latn_BA"}).searchedLocales(),
              (std::vector<std::string>{"unicode", "sr_Latn", "en", "en_GB"}));
    // fr_FR names with its parent fr.
    EXPECT_EQ(SymbolSearch(index_, {"fr_FR", "de"}).namingLocales(),
              (std::vector<std::string>{"fr", "de"}));
    // With no known language, naming falls back to en.
    EXPECT_EQ(SymbolSearch(index_, {"xx"}).namingLocales(), std::vector<std::string>{"en"});
}
