/*
 * Checks the XML scan that runs before a property list is parsed. deepestXML reports how deep
 * array and dict elements nest, and stops one level past the limit it is given. measureXML totals
 * the bytes a parser shifts when it replaces character references. The cases fix which markup the
 * scan reads as text, comment, CDATA, processing instruction or document type, and where it stops
 * reading.
 */
#include "foundation/PlistNesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(PlistNesting, CountsOpenArraysAndDictionariesOnly) {
    struct Case {
        const char* name;
        std::string xml;
        // The deepest level of open array or dict elements the scan reaches, or 0 when none opens.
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
        {"a CDATA section holding the start of a comment",
         "<array><string><![CDATA[<!--]]></string><array><array><string><![CDATA[-->]]>"
         "</string></array></array></array>",
         3},
        {"tags in a CDATA section are text",
         "<array><string><![CDATA[<array><array>]]></string>"
         "</array>",
         1},
        {"a comment inside text", "<array><string>a<!-- </string><array> -->b</string><array>", 2},
        {"a processing instruction with a quoted end",
         "<?xml a=\"?><array>\"?><array><array></array></array>", 2},
        {"the document type's quoted strings", "<!DOCTYPE plist \"<array>\"><array><array>", 2},
        {"the internal subset ends at the first ]>",
         "<!DOCTYPE plist [ <!-- ]> --> ]><array><array>", 0},
        {"the internal subset ends at the first ]> even inside a comment",
         "<!DOCTYPE plist [ <!-- ]><array><array><array>", 3},
        {"a name ends at a NUL byte", std::string("<array\0x><array\0y>", 18), 2},
        {"the closing tag must match", "<array><dict></array><array><array>", 2},
        {"an empty root takes what follows", "<array/><array><array>", 3},
        {"closing the root ends the document", "<array></array><array><array>", 1},
        {"a second plist ends the document", "<plist><array/></plist><plist><array><array>", 0},
        {"text between tags ends the scan", "<array>x<array><array>", 1},
        {"an unknown tag ends the scan", "<array><foo><array>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 64 is above every case's depth, so each expected value is the full depth
        // reached before the scan ends.
        EXPECT_EQ(PlistNesting::deepestXML(c.xml, 64), c.deepest);
    }
}

TEST(PlistNesting, StopsAtTheFirstLevelBeyondTheLimit) {
    std::string deep;
    for (int i = 0; i < 1000; ++i) {
        deep += "<array>";
    }
    // With 1000 nested arrays and a limit of 64, the scan stops at the first level past the limit
    // and returns 65. With a limit of 2000 it counts all 1000.
    EXPECT_EQ(PlistNesting::deepestXML(deep, 64), 65);
    EXPECT_EQ(PlistNesting::deepestXML(deep, 2000), 1000);
}

TEST(PlistNesting, CountsTheBytesTheParserMovesForCharacterReferences) {
    struct Case {
        const char* name;
        std::string xml;
        // For each part of a text, the number of references times that part's length in bytes. For
        // example, two references in "&lt;ab&gt;", ten bytes long, give 20.
        std::uint64_t work;
    };
    const std::vector<Case> cases = {
        {"none", "<array><string>abc</string></array>", 0},
        {"two in a text of ten bytes", "<array><string>&lt;ab&gt;</string></array>", 2 * 10},
        {"each part of a text apart", "<array><string>&lt;<!-- -->&lt;&lt;</string></array>",
         1 * 4 + 2 * 8},
        {"none in a CDATA section", "<array><string><![CDATA[&&&&]]></string></array>", 0},
        {"keys too", "<dict><key>&amp;</key><true/></dict>", 1 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only referenceWork is checked here; depth is covered by the tests above.
        EXPECT_EQ(PlistNesting::measureXML(c.xml, 64).referenceWork, c.work);
    }
}
