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
        const SymbolQuery query(item.query);
        EXPECT_EQ(query.terms(), item.terms);
        EXPECT_EQ(query.exactTexts(), item.exact);
    }
}

TEST(SymbolQuery, ComparesWholeNamesAsFoldedWordsWithSingleSpaces) {
    EXPECT_EQ(SymbolQuery("  Presque   ÉGAL ").phrase(), "presque egal");
}

TEST(SymbolQuery, DropsPresentationSelectorsOnly) {
    EXPECT_EQ(SymbolQuery::withoutPresentation("☀\uFE0E"), "☀");
    EXPECT_EQ(SymbolQuery::withoutPresentation("❤\uFE0F\u200D🔥"), "❤\u200D🔥");
    EXPECT_EQ(SymbolQuery::withoutPresentation("\uFE00x"), "\uFE00x");
    EXPECT_EQ(SymbolQuery::withoutPresentation("\xEF\xB8"), "\xEF\xB8");
}
