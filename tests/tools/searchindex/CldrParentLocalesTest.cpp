/*
 * Reads parent locales from the fixture's supplemental data. sr_Latn, zh_Hant and en_GB get
 * parents that cutting the name would not give. de_CH and en_001 get what cutting gives, and root
 * has none.
 */
#include "CldrParentLocales.h"

#include <gtest/gtest.h>

#include "tools/searchindex/SearchIndexFixture.h"

TEST(CldrParentLocales, TakesTheSupplementalParentsElseCutsTheName) {
    std::string error;
    const auto parents = CldrParentLocales::read(
        SearchIndexFixture::cldrFolder() + "/supplemental/supplementalData.xml", error);
    ASSERT_TRUE(parents) << error;
    const struct {
        const char* locale;
        const char* parent;
    } cases[] = {{"en_GB", "en_001"}, {"en_001", "en"},    {"sr_Latn", "root"}, {"sr", "root"},
                 {"de_CH", "de"},     {"zh_Hant", "root"}, {"root", ""}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.locale);
        EXPECT_EQ(parents->parentOf(item.locale), item.parent);
    }
}
