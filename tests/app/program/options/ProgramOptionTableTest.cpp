/*
 * Checks the option table behind the usage text. It tests each row's synopsis as built from its
 * names, value or choices, and the help layout with descriptions indented to column 24. It also
 * checks that each row is an option the parser knows, and that the parser takes each choice the
 * row lists.
 */
#include "program/options/ProgramOptionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/options/ProgramOptions.h"

TEST(ProgramOptionTable, WritesEachSynopsisFromItsValueOrChoices) {
    struct Case {
        const char* name;
        const char* synopsis;
    };
    const Case cases[] = {
        {"--headless", "--headless"},
        {"--script", "--script FILE"},
        {"--idiom", "--idiom compact|wide|phone|pad"},
        {"--help", "-h, --help"},
        {"-V", "-V, --version"},
        {"--appearance", "--appearance default|light|dark"},
        {"--via", "--via xtest|ibus|virtual-keyboard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramOptionTable::Row* row = ProgramOptionTable::find(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->synopsis(), c.synopsis);
    }
    EXPECT_EQ(ProgramOptionTable::find("--nosuch"), nullptr);
    EXPECT_EQ(ProgramOptionTable::find("headless"), nullptr);
}

TEST(ProgramOptionTable, PutsADescriptionBesideAShortSynopsisAndBelowALongOne) {
    const std::string table = ProgramOptionTable::usageTable();
    // Descriptions start at column 24; "-h, --help" becomes "  -h, --help", 12 characters, padded
    // with 12 spaces so its description starts at column 24.
    const std::string column(24, ' ');
    std::string expected;
    for (const ProgramOptionTable::Row& row : ProgramOptionTable::rows()) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> lines = row.helpLines();
        ASSERT_FALSE(lines.empty());
        const std::string synopsis = "  " + row.synopsis();
        // Beside its synopsis a description keeps two spaces from it.
        if (synopsis.size() + 2 <= column.size()) {
            expected += synopsis + std::string(column.size() - synopsis.size(), ' ');
        } else {
            // A longer synopsis, such as "  --idiom compact|wide|phone|pad" at 32 characters, ends
            // its line, and its description starts on the next line at column 24.
            expected += synopsis + "\n" + column;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            expected += (i > 0 ? "\n" + column : "") + lines[i];
            // Every description line must fit in 80 columns once it is indented.
            EXPECT_LE(column.size() + lines[i].size(), 80u);
        }
        expected += "\n";
    }
    EXPECT_EQ(table, expected);
    EXPECT_NE(table.find("  --idiom compact|wide|phone|pad\n" + column + "the keyboard's layout"),
              std::string::npos);
    EXPECT_NE(table.find("  -h, --help            show this text"), std::string::npos);
    EXPECT_NE(
        table.find("  --appearance default|light|dark\n" + column + "the keyboard appearance"),
        std::string::npos);
}

TEST(ProgramOptionTable, EveryRowIsAnOptionTheParserTakes) {
    for (const ProgramOptionTable::Row& row : ProgramOptionTable::rows()) {
        SCOPED_TRACE(row.name);
        std::string error;
        const auto alone = ProgramOptions::parse({row.name}, error);
        // An option that takes a value, given alone, must fail with exactly "<name> needs a
        // value".
        if (row.takesValue()) {
            EXPECT_FALSE(alone);
            EXPECT_EQ(error, std::string(row.name) + " needs a value");
        } else {
            // A flag given alone may still fail for other reasons, such as needing another option,
            // but never as an unknown option.
            EXPECT_EQ(error.find("unknown option"), std::string::npos);
        }
        for (const std::string& choice : row.choices) {
            SCOPED_TRACE(choice);
            error.clear();
            ProgramOptions::parse({row.name, choice}, error);
            // Only an error containing " is " fails this check, so other errors, such as one about
            // a missing partner option, are let through.
            EXPECT_EQ(error.find(" is "), std::string::npos) << error;
        }
    }
}
