#include "foundation/Localization.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char* germanCatalogue(const char* english) {
    if (std::strcmp(english, "Recently Used") == 0) {
        return "Zuletzt verwendet";
    }
    if (std::strcmp(english, "%1 or %2") == 0) {
        return "%1 oder %2";
    }
    if (std::strcmp(english, "one key") == 0) {
        return "eine Taste";
    }
    return english;
}

class LocalizationTest : public ::testing::Test {
protected:
    void TearDown() override { Localization::stopForTesting(); }
};

}  // namespace

TEST_F(LocalizationTest, SpeaksEnglishUntilStarted) {
    const char* english = "Recently Used";
    EXPECT_FALSE(Localization::started());
    EXPECT_EQ(tr(english), english);
    EXPECT_STREQ(trPlural("one key", "%1 keys", 1), "one key");
    EXPECT_STREQ(trPlural("one key", "%1 keys", 2), "%1 keys");
}

TEST_F(LocalizationTest, GivesTheCataloguesTranslationOnceStarted) {
    Localization::startForTesting(&germanCatalogue);
    EXPECT_TRUE(Localization::started());
    EXPECT_STREQ(tr("Recently Used"), "Zuletzt verwendet");
    EXPECT_STREQ(tr("Not in the catalogue"), "Not in the catalogue");
    EXPECT_STREQ(trPlural("one key", "%1 keys", 1), "eine Taste");
    // An empty message is no message: gettext would give the catalogue's header for it.
    EXPECT_STREQ(tr(""), "");
    Localization::stopForTesting();
    EXPECT_STREQ(tr("Recently Used"), "Recently Used");
}

TEST_F(LocalizationTest, TheNoOpMarkerLeavesTheTextToBeTranslatedAtUse) {
    Localization::startForTesting(&germanCatalogue);
    constexpr const char* kRow = trNoop("Recently Used");
    EXPECT_STREQ(kRow, "Recently Used");
    EXPECT_STREQ(tr(kRow), "Zuletzt verwendet");
}

TEST_F(LocalizationTest, FormatPutsEachValueInItsNumberedPlace) {
    struct Case {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* expected;
    };
    const Case cases[] = {
        {"%1 or %2", {"a", "b"}, "a or b"},
        // A translation may put the places in another order.
        {"%2, nicht %1", {"a", "b"}, "b, nicht a"},
        {"%1 and %1", {"x"}, "x and x"},
        // A place without a value, a lone %, and a % at the end stay as they are.
        {"%1 of %3", {"a", "b"}, "a of %3"},
        {"100% %", {"a"}, "100% %"},
        {"ends with %", {}, "ends with %"},
        {"%0 is no place", {"a"}, "%0 is no place"},
        // A value is put in as it is, even when it holds a place of its own.
        {"the key %1 and %2", {"%2", "b"}, "the key %2 and b"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Localization::format(c.text, c.values), c.expected);
    }
}
