#include "unicodedata/SymbolBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The toned forms that the index would have: three of the thumbs up's five, and one of the
// people holding hands' twenty-five.
bool isSymbol(const std::string& text) {
    static const std::set<std::string> symbols{"👍🏻", "👍🏽", "👍🏿",
                                               "🧑🏻‍🤝‍🧑🏻"};
    return symbols.count(text) != 0;
}

TEST(SymbolBase, FindsTheBaseAndItsOtherForms) {
    const struct {
        const char* what;
        std::string text;
        std::string base;
        Texts forms;
    } cases[] = {
        {"a toned emoji", "👍🏽", "👍", {"👍", "👍🏻", "👍🏿"}},
        {"the base emoji", "👍", "👍", {"👍🏻", "👍🏽", "👍🏿"}},
        {"a base with its emoji selector", "👍\uFE0F", "👍", {"👍🏻", "👍🏽", "👍🏿"}},
        {"two toned people",
         "🧑🏽‍🤝‍🧑🏻",
         "🧑‍🤝‍🧑",
         {"🧑‍🤝‍🧑", "🧑🏻‍🤝‍🧑🏻"}},
        {"a sign that others decompose to", "≈", "≈", {"≉"}},
        {"a sign that decomposes", "≉", "≈", {"≈"}},
        {"a sign with its text selector", "☀\uFE0E", "☀", {}},
        {"a skin tone alone", "🏽", "🏽", {}},
        {"a text of several letters", "ab", "ab", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SymbolBase base(c.text);
        EXPECT_EQ(base.base(), c.base);
        EXPECT_EQ(base.forms(&isSymbol), c.forms);
    }
}

TEST(SymbolBase, GivesALettersAccentedFormsInOrderAfterIt) {
    // "ḕ" is "ē" and a grave accent, "ē" is "e" and a macron: the base lies two levels down.
    for (const std::string text : {"é", "\u1E15"}) {
        SCOPED_TRACE(text);
        const SymbolBase base(text);
        EXPECT_EQ(base.base(), "e");
        const Texts forms = base.forms(&isSymbol);
        ASSERT_GE(forms.size(), 4u);
        EXPECT_EQ(forms[0], "e");
        EXPECT_EQ(std::count(forms.begin(), forms.end(), text), 0);
        EXPECT_NE(std::find(forms.begin(), forms.end(), "è"), forms.end());
        EXPECT_NE(std::find(forms.begin(), forms.end(), "ê"), forms.end());
    }
}

TEST(SymbolBase, TellsAtMostSoManyForms) {
    // Every Hangul syllable that begins with the consonant has it as its base.
    const SymbolBase syllable("각");
    EXPECT_EQ(syllable.base(), "\u1100");
    EXPECT_EQ(syllable.forms(&isSymbol).size(), SymbolBase::kMostForms);
}

TEST(SymbolBase, GivesNoTonedFormsWithoutTheIndex) {
    EXPECT_EQ(SymbolBase("👍🏽").forms(nullptr), Texts{"👍"});
}

}  // namespace
