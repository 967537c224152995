/*
 * Checks the three search-folding helpers against fixed cases. fold lowercases text and drops
 * accents, whether precomposed or written as combining marks, and expands ß to ss. words splits
 * folded text into runs of letters, marks and digits. phrase joins those words with single spaces.
 * Each row runs under SCOPED_TRACE, so a failure names its input.
 */
#include "unicodedata/SearchFolding.h"

#include <gtest/gtest.h>

TEST(SearchFolding, FoldsCaseAndDropsAccents) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {{"Flèche", "fleche"},
                 {"FLÈCHE", "fleche"},
                 {"fle\u0300che", "fleche"},
                 {"Straße", "strasse"},
                 {"ÉTOILE NOIRE", "etoile noire"},
                 {"Ωμέγα", "ωμεγα"},
                 {"→", "→"},
                 {"", ""}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(SearchFolding::fold(item.text), item.folded);
    }
}

// The Devanagari row expects the virama to be dropped like any other combining mark, leaving one
// word. The curly apostrophe, the hyphen, the colon and the arrows split words or vanish.
TEST(SearchFolding, SplitsWordsAtAnythingButLettersMarksAndDigits) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {{"trait d’union-moins", {"trait", "d", "union", "moins"}},
                 {"drapeau : France", {"drapeau", "france"}},
                 {"CJK UNIFIED IDEOGRAPH-4E00", {"cjk", "unified", "ideograph", "4e00"}},
                 {"  ", {}},
                 {"→ ≈", {}},
                 {"矢印", {"矢印"}},
                 {"हिन्दी", {"हिनदी"}}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(SearchFolding::words(item.text), item.words);
    }
}

TEST(SearchFolding, JoinsAPhraseWithSingleSpaces) {
    EXPECT_EQ(SearchFolding::phrase("  Flèche   vers la DROITE "), "fleche vers la droite");
    // The colon and the # are neither letters nor digits, so only keycap is left.
    EXPECT_EQ(SearchFolding::phrase("keycap: #"), "keycap");
}
