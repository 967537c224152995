/*
 * Tests ShownCatalogue, which takes stored sections, titles and a lookup, together with a CanDraw
 * predicate. Keys the predicate rejects are dropped in order, and a title it rejects gives way to
 * the first key shown in its section, or is dropped if that section shows nothing. Positions kept
 * for the longer stored sections are clamped to the keys that remain. allBut builds the predicate
 * from a set of texts to reject.
 */
#include "keyboard/ShownCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Sections = std::vector<ShownCatalogue::Section>;

// Draws everything but the texts named.
ShownCatalogue::CanDraw allBut(std::set<std::string> missing) {
    // The set is moved into the lambda, so the predicate owns its copy and stays valid after
    // allBut returns.
    return [missing = std::move(missing)](const std::string& text) {
        return missing.count(text) == 0;
    };
}

}  // namespace

TEST(ShownCatalogue, KeysThatCannotBeDrawnAreLeftOutInOrder) {
    const Sections sections = {{"a", "\uF8FF", "b"}, {"c"}, {"\uF8FF"}};
    const ShownCatalogue shown(sections, {"A", "C", "P"}, {0, 1, 2}, allBut({"\uF8FF"}));
    EXPECT_EQ(shown.sections(), (Sections{{"a", "b"}, {"c"}, {}}));
    EXPECT_EQ(shown.hiddenKeyCount(), 2u);
}

TEST(ShownCatalogue, ATitleThatCannotBeDrawnGivesWayToTheFirstKeyShownOfItsSection) {
    const Sections sections = {{"x", "y"}, {"\uF8FF", "q", "r"}, {"\uF8FF"}, {"z"}};
    const struct Case {
        const char* name;
        std::vector<std::string> titles;
        std::vector<long> lookup;
        std::vector<std::string> shownTitles;
        std::vector<long> shownLookup;
    } cases[] = {
        {"every title drawable", {"X", "Q", "Z"}, {0, 1, 3}, {"X", "Q", "Z"}, {0, 1, 3}},
        {"a title in private use", {"X", "\uF8FF", "Z"}, {0, 1, 3}, {"X", "q", "Z"}, {0, 1, 3}},
        {"a title whose section shows nothing is left out",
         {"X", "\uF8FF", "\uE000"},
         {0, 1, 2},
         {"X", "q"},
         {0, 1}},
        {"two titles leading to one section", {"\uF8FF", "\uF8FF"}, {3, 0}, {"z", "x"}, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownCatalogue shown(sections, c.titles, c.lookup, allBut({"\uF8FF", "\uE000"}));
        ASSERT_TRUE(shown.titles());
        EXPECT_EQ(*shown.titles(), c.shownTitles);
        EXPECT_EQ(shown.sectionIndexLookup(), c.shownLookup);
    }
}

TEST(ShownCatalogue, APositionKeptForLongerSectionsIsClampedToTheKeysShown) {
    // Shown, the sections are {a, b}, {}, {c, d, e} and {}.
    const Sections sections = {{"a", "\uF8FF", "b"}, {"\uF8FF"}, {"c", "d", "e"}, {"\uF8FF"}};
    const ShownCatalogue shown(sections, {}, {}, allBut({"\uF8FF"}));
    const struct Case {
        const char* name;
        NSIndexPath kept;
        NSIndexPath clamped;
    } cases[] = {
        {"a position that is still shown", {2, 1}, {2, 1}},
        {"beyond the shorter section", {0, 2}, {0, 1}},
        {"far beyond it", {2, 400}, {2, 2}},
        {"before the first item", {2, -3}, {2, 0}},
        {"in a section shown empty", {1, 0}, {2, 0}},
        {"in the last section, shown empty", {3, 0}, {2, 2}},
        {"beyond the last section", {9, 0}, {2, 2}},
        {"before the first section", {-1, 5}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown.clamped(c.kept), c.clamped);
    }
    // When no key is shown anywhere, or there are no sections, there is no position to clamp to.
    const ShownCatalogue nothing({{"\uF8FF"}}, {}, {}, allBut({"\uF8FF"}));
    EXPECT_EQ(nothing.clamped({0, 0}), std::nullopt);
    const ShownCatalogue noSections({}, {}, {}, allBut({}));
    EXPECT_EQ(noSections.clamped({0, 0}), std::nullopt);
}
