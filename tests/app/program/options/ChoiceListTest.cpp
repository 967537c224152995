/*
 * Checks that ChoiceList names a list of choices both as an English phrase, with commas and "or"
 * before the last, and as alternatives joined by "|"; an empty list gives two empty strings.
 */
#include "program/options/ChoiceList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ChoiceList, NamesTheChoicesAsAPhraseAndAsAlternatives) {
    struct Case {
        std::vector<std::string> names;
        const char* phrase;
        const char* alternatives;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"phone"}, "phone", "phone"},
        {{"phone", "pad"}, "phone or pad", "phone|pad"},
        {{"default", "light", "dark"}, "default, light or dark", "default|light|dark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alternatives);
        EXPECT_EQ(ChoiceList::phrase(c.names), c.phrase);
        EXPECT_EQ(ChoiceList::alternatives(c.names), c.alternatives);
    }
}
