#include "foundation/PlistNesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PlistNesting, CountsOpenArraysAndDictionariesOnly) {
    struct Case {
        const char* name;
        std::string xml;
        int deepest;
    };
    const std::vector<Case> cases = {
        {"nothing", "<plist><string>a</string></plist>", 0},
        {"a dictionary", "<plist><dict><key>a</key><true/></dict></plist>", 1},
        {"nested", "<dict><key>a</key><array><dict></dict></array></dict>", 3},
        {"siblings do not add up", "<array><array/><array></array><dict></dict></array>", 2},
        {"empty elements open nothing", "<array><array/><dict /><array/></array>", 1},
        {"tags in a comment are no tags", "<array><!-- <array><array><array> --></array>", 1},
        {"names that only begin alike", "<array><arrays><dictionary></array>", 1},
        {"attributes", "<array id=\"1\"><dict\n></dict></array>", 2},
        {"an unclosed comment ends the scan", "<array><!-- <array><array>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistNesting::deepestXML(c.xml, 64), c.deepest);
    }
}

TEST(PlistNesting, StopsAtTheFirstLevelBeyondTheLimit) {
    std::string deep;
    for (int i = 0; i < 1000; ++i) {
        deep += "<array>";
    }
    EXPECT_EQ(PlistNesting::deepestXML(deep, 64), 65);
    EXPECT_EQ(PlistNesting::deepestXML(deep, 2000), 1000);
}
