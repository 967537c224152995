#include "unicodedata/UnicodeBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicodedata/UnicodeBlockNames.h"

TEST(UnicodeBlocks, TheBlocksFollowEachOtherAndOnlyCharactersAPersonCanPickAreBrowsed) {
    const auto blocks = UnicodeBlocks::all();
    ASSERT_GT(blocks.size(), 250u);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        EXPECT_LT(blocks[i - 1].last, blocks[i].first) << blocks[i].name;
    }
    struct Case {
        char32_t codePoint;
        const char* block;
        bool browsable;
    } cases[] = {
        {U'A', "Basic Latin", true},
        {0x0007, "Basic Latin", false},  // a control
        {0x0301, "Combining Diacritical Marks", true},
        {0x2500, "Box Drawing", true},
        {0x200D, "General Punctuation", false},  // the joiner, which shows nothing
        {0x0378, "Greek and Coptic", false},     // unassigned
        {0x1F600, "Emoticons", true},
        {0xE000, "Private Use Area", false},
        {0xD800, "High Surrogates", false},
        {0xFE0F, "Variation Selectors", false},  // shows nothing
        {0x50000, nullptr, false},               // in no block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(UnicodeBlocks::browsable(c.codePoint), c.browsable);
        const auto index = UnicodeBlocks::indexOf(c.codePoint);
        ASSERT_EQ(index.has_value(), c.block != nullptr);
        if (index) {
            EXPECT_EQ(blocks[*index].name, c.block);
        }
    }
    // A block's characters come in order, and are exactly its browsable ones.
    const UnicodeBlocks::Block& latin = blocks[*UnicodeBlocks::indexOf(U'A')];
    std::u32string characters;
    UnicodeBlocks::forEachCharacter(latin, [&](char32_t c) { characters.push_back(c); });
    EXPECT_EQ(characters.size(), 95u);
    EXPECT_EQ(characters.front(), U' ');
    EXPECT_EQ(characters.back(), U'~');
    EXPECT_EQ(latin.representative, U'A');
}

TEST(UnicodeBlockNames, ABlockIsNamedInTheFirstLanguageThatHasANameForIt) {
    const auto blockOf = [](char32_t codePoint) { return *UnicodeBlocks::indexOf(codePoint); };
    using Languages = std::vector<std::string>;
    struct Case {
        char32_t codePoint;
        Languages languages;
        const char* name;
    } cases[] = {
        // Named after its script, whose name CLDR has.
        {0x0416, {"de"}, "Kyrillisch"},
        // A territory and a character set fall back to the language; a heading is capitalised.
        {0x0416, {"fr_CA.UTF-8"}, "Cyrillique"},
        {0x0416, {"pt_BR"}, "Cirílico"},
        // A block with the meaning of one of CLDR's character labels.
        {0x2500, {"de"}, "Rahmenzeichen"},
        // A language without names gives way to the next.
        {0x0416, {"eo", "ru"}, "Кириллица"},
        // Unicode's name where no language has one.
        {0x0416, {}, "Cyrillic"},
        {0x0300, {"de"}, "Combining Diacritical Marks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnicodeBlockNames::localized(blockOf(c.codePoint), c.languages), c.name);
    }
    EXPECT_EQ(UnicodeBlockNames::localized(UnicodeBlocks::all().size(), {"de"}), "");
}
