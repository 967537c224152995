/*
 * Tests how a typed query is parsed into terms and exact texts. Each term pairs a folded word with
 * the symbol that a code point number names, and either part may be empty. exactTexts lists texts
 * to match whole, such as the query itself and the symbol it names. The query is cut to at most
 * sixteen terms and 128 UTF-16 units without splitting a character. Presentation selectors are
 * dropped from symbols.
 */
#include "unicodedata/SymbolQuery.h"

#include <gtest/gtest.h>

namespace {

using Term = SymbolQuery::Term;
using Texts = std::vector<std::string>;

}  // namespace

TEST(SymbolQuery, ReadsWordsNumbersAndSymbols) {
    const struct {
        const char* query;
        std::vector<Term> terms;
        Texts exact;
    } cases[] = {
        {"Flèche  DROITE", {{"fleche", {}}, {"droite", {}}}, {}},
        {"U+2192", {{"", "→"}}, {"U+2192", "→"}},
        {"u+2192", {{"", "→"}}, {"u+2192", "→"}},
        {"2192", {{"2192", "→"}}, {"2192", "→"}},
        {"cjk 4e00", {{"cjk", {}}, {"4e00", "一"}}, {}},
        {"face", {{"face", {}}}, {"face"}},
        {"U+110000", {{"u", {}}, {"110000", {}}}, {"U+110000"}},
        {"U+", {{"u", {}}}, {"U+"}},
        {"→", {{"", "→"}}, {"→"}},
        {"☀\uFE0E", {{"", "☀"}}, {"☀"}},
        {"→ arrow", {{"", "→"}, {"arrow", {}}}, {}},
        {"trait-d’union", {{"trait", {}}, {"d", {}}, {"union", {}}}, {"trait-d’union"}},
        {"  ", {}, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.query);
        // A U+ prefix makes the term a code point alone. Bare hex like 2192 stays a word as well.
        // U+110000 is past the last code point, so it falls back to plain words.
        const SymbolQuery query(item.query);
        EXPECT_EQ(query.terms(), item.terms);
        EXPECT_EQ(query.exactTexts(), item.exact);
    }
}

TEST(SymbolQuery, ComparesWholeNamesAsFoldedWordsWithSingleSpaces) {
    // The phrase matches whole names as folded words joined by single spaces.
    EXPECT_EQ(SymbolQuery("  Presque   ÉGAL ").phrase(), "presque egal");
}

TEST(SymbolQuery, DropsPresentationSelectorsOnly) {
    EXPECT_EQ(SymbolQuery::withoutPresentation("☀\uFE0E"), "☀");
    EXPECT_EQ(SymbolQuery::withoutPresentation("❤\uFE0F\u200D🔥"), "❤\u200D🔥");
    // Only FE0E and FE0F are removed. Another variation selector, and bytes that form no whole
    // character, are left as they are.
    EXPECT_EQ(SymbolQuery::withoutPresentation("\uFE00x"), "\uFE00x");
    EXPECT_EQ(SymbolQuery::withoutPresentation("\xEF\xB8"), "\xEF\xB8");
}

TEST(SymbolQuery, IsCutToItsFirstCharactersAndTerms) {
    std::string words;  // seventeen words of two letters: 50 characters
    for (char c = 'a'; c < 'a' + 17; ++c) {
        words += std::string(2, c) + " ";
    }
    std::string tiles;  // 64 characters beyond the Basic Multilingual Plane: 128 units
    for (int i = 0; i < 64; ++i) {
        tiles += "\U0001F004";
    }
    const std::string longestName =
        "BOX DRAWINGS LIGHT DIAGONAL UPPER CENTRE TO MIDDLE RIGHT AND MIDDLE LEFT TO LOWER CENTRE";
    const struct {
        const char* name;
        std::string query;
        bool cut;
        std::size_t terms;
        std::string kept;  // the query searched as one token, where it is one
    } cases[] = {
        {"the longest Unicode name", longestName, false, 15, ""},
        {"seventeen words", words, true, 16, ""},
        {"long past the bound", std::string(20'800, 'x'), true, 1, std::string(128, 'x')},
        {"a character whose halves the bound would part", "a" + tiles, true, 1,
         "a" + tiles.substr(0, 63 * 4)},
        {"exactly the bound", tiles, false, 1, ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Worked example: "a" plus 64 tiles is 129 units. A 64th tile would need two more units
        // than the 127 already kept, so the kept token is "a" and 63 tiles. The 64 tiles alone are
        // exactly 128 units and are not cut.
        const SymbolQuery query(item.query);
        EXPECT_EQ(query.cut(), item.cut);
        EXPECT_EQ(query.terms().size(), item.terms);
        if (!item.kept.empty()) {
            ASSERT_FALSE(query.exactTexts().empty());
            EXPECT_EQ(query.exactTexts().front(), item.kept);
        }
    }
    // The sixteenth kept term is pp, so the cut drops the seventeenth word, qq.
    EXPECT_EQ(SymbolQuery(words).terms().back(), (Term{"pp", {}}));
}
