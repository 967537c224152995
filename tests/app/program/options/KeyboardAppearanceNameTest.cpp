/*
 * Checks how KeyboardAppearanceName maps the three keyboard appearances to their names: the names
 * in order, exact lookup by name, and stepping to the next appearance in that same order.
 */
#include "program/options/KeyboardAppearanceName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KeyboardAppearanceName, NamesEachAppearanceOnce) {
    struct Case {
        const char* name;
        UIKeyboardAppearance appearance;
    };
    const Case cases[] = {{"default", UIKeyboardAppearanceDefault},
                          {"light", UIKeyboardAppearanceLight},
                          {"dark", UIKeyboardAppearanceDark}};
    EXPECT_EQ(KeyboardAppearanceName::names(),
              (std::vector<std::string>{"default", "light", "dark"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyboardAppearanceName::named(c.name), c.appearance);
    }
    // Lookup is exact, so a capital letter, a trailing space, an empty name or another word finds
    // nothing.
    for (const char* unknown : {"", "Dark", "alert", "dark "}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(KeyboardAppearanceName::named(unknown).has_value());
    }
}

TEST(KeyboardAppearanceName, GoesRoundTheAppearancesInTheOrderOfTheirNames) {
    EXPECT_EQ(KeyboardAppearanceName::next(UIKeyboardAppearanceDefault), UIKeyboardAppearanceLight);
    EXPECT_EQ(KeyboardAppearanceName::next(UIKeyboardAppearanceLight), UIKeyboardAppearanceDark);
    EXPECT_EQ(KeyboardAppearanceName::next(UIKeyboardAppearanceDark), UIKeyboardAppearanceDefault);
    // A value that has no name steps to the default, as stepping past dark does.
    EXPECT_EQ(KeyboardAppearanceName::next(static_cast<UIKeyboardAppearance>(7)),
              UIKeyboardAppearanceDefault);
}
