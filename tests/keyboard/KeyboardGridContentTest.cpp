/*
 * Checks that grid content derives its section counts, item counts, key texts, containment and
 * trash key from one rule. Content can be built from sections of strings, from a single list with
 * or without a trailing trash key, from sections of code points, or empty. The first test runs
 * every content through the same table of index paths, and the second checks that code points
 * become UTF-8 text when asked for.
 */
#include "keyboard/KeyboardGridContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(KeyboardGridContent, AnswersCountsTextsAndTheTrashKeyByOneRule) {
    const KeyboardGridContent catalogue(std::make_shared<const KeyboardGridContent::Sections>(
        KeyboardGridContent::Sections{{"a", "b"}, {}, {"c"}}));
    // The true flag adds a trash key after the listed keys, so this list has three items and its
    // trash key sits at item 2.
    const KeyboardGridContent recents = KeyboardGridContent::list({"x", "y"}, true);
    // With no keys there is no trash key either, so the section holds no items.
    const KeyboardGridContent emptyRecents = KeyboardGridContent::list({}, true);
    const KeyboardGridContent favourites = KeyboardGridContent::list({"f"});
    // Default content has no sections, and any section asked of it has no items.
    const KeyboardGridContent nothing;
    struct Case {
        const char* what;
        const KeyboardGridContent& content;
        NSIndexPath path;
        std::optional<std::string> text;  // none: outside the content
        bool trash;
    } cases[] = {
        {"catalogue first", catalogue, {0, 0}, "a", false},
        {"catalogue last of a section", catalogue, {0, 1}, "b", false},
        {"catalogue past a section", catalogue, {0, 2}, std::nullopt, false},
        {"catalogue empty section", catalogue, {1, 0}, std::nullopt, false},
        {"catalogue third section", catalogue, {2, 0}, "c", false},
        {"catalogue past the sections", catalogue, {3, 0}, std::nullopt, false},
        {"negative section", catalogue, {-1, 0}, std::nullopt, false},
        {"negative item", catalogue, {0, -1}, std::nullopt, false},
        {"recents key", recents, {0, 1}, "y", false},
        {"recents trash", recents, {0, 2}, "", true},
        {"recents past the trash", recents, {0, 3}, std::nullopt, false},
        {"no trash without a key", emptyRecents, {0, 0}, std::nullopt, false},
        {"favourites have no trash", favourites, {0, 1}, std::nullopt, false},
        {"nothing", nothing, {0, 0}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.content.textAt(c.path), c.text);
        // contains holds exactly where textAt has a value, including at the trash key, whose text
        // is empty.
        EXPECT_EQ(c.content.contains(c.path), c.text.has_value());
        EXPECT_EQ(c.content.isTrashKey(c.path), c.trash);
    }
    EXPECT_EQ(catalogue.numberOfSections(), 3);
    EXPECT_EQ(catalogue.numberOfItemsInSection(1), 0);
    EXPECT_EQ(recents.numberOfItemsInSection(0), 3);
    EXPECT_EQ(emptyRecents.numberOfItemsInSection(0), 0);
    EXPECT_EQ(nothing.numberOfSections(), 0);
    EXPECT_EQ(nothing.numberOfItemsInSection(0), 0);
}

TEST(KeyboardGridContent, SectionsOfCharactersAnswerTheirTextsMadeWhenAsked) {
    const KeyboardGridContent blocks(std::make_shared<const KeyboardGridContent::CharacterSections>(
        KeyboardGridContent::CharacterSections{{U'A', 0xE9}, {0x1F600}}));
    // Only the content made from code points reports single characters; a list of strings does
    // not.
    EXPECT_TRUE(blocks.singleCharacters());
    EXPECT_FALSE(KeyboardGridContent::list({"a"}).singleCharacters());
    EXPECT_EQ(blocks.numberOfSections(), 2);
    EXPECT_EQ(blocks.numberOfItemsInSection(0), 2);
    EXPECT_EQ(blocks.textAt({0, 1}), "\u00E9");
    EXPECT_EQ(blocks.textAt({1, 0}), "\U0001F600");
    EXPECT_EQ(blocks.textAt({1, 1}), std::nullopt);
    EXPECT_FALSE(blocks.isTrashKey({0, 1}));
}
