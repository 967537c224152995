/*
 * Checks KeySpokenName. It names a key's text first from the short-name lookup it is given, then
 * by the Unicode name, then as the text itself, and it asks the lookup only once for each text.
 */
#include "program/accessibility/KeySpokenName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(KeySpokenNameTest, PrefersTheShortNameThenTheUnicodeNameThenTheText) {
    const std::map<std::string, std::string> shortNames = {{"\u2192", "flèche droite"}};
    // The lookup knows only the right arrow, so every other case falls through to the Unicode name
    // or, for several characters with no name, to the text as given.
    KeySpokenName names([&shortNames](const std::string& text) -> std::optional<std::string> {
        const auto found = shortNames.find(text);
        return found == shortNames.end() ? std::nullopt : std::optional(found->second);
    });
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"\u2192", "flèche droite"},
        {"\u00a9", "Copyright sign"},
        // A presentation selector says how the symbol looks, not which it is.
        {"\u2600\ufe0e", "Black sun with rays"},
        {"->", "->"},
        {"(c)", "(c)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(names.nameOf(c.text), c.name);
    }
}

TEST(KeySpokenNameTest, AsksForEachTextOnce) {
    int asked = 0;
    KeySpokenName names([&asked](const std::string&) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    });
    // The second call for the same text must be answered without the lookup, as the count has to
    // stay at 1.
    names.nameOf("\u00a9");
    names.nameOf("\u00a9");
    EXPECT_EQ(asked, 1);
}
