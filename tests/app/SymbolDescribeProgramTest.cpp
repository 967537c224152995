// The built program's --describe: the names of the code points as they always were, then
// the fields, with the name and keywords from the index that the build wrote, in the
// language the environment names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ProcessWaiting.h"

namespace {

TEST(SymbolDescribeProgram, PrintsTheNamesThenTheFieldsInThePersonsLanguage) {
    const struct {
        const char* language;
        const char* text;
        std::vector<const char*> lines;
    } cases[] = {
        {"fr",
         "≈",
         {"U+2248 ALMOST EQUAL TO", "Name: presque égal", "Block: U+2248 Symboles mathématiques",
          "Keywords: approximation, egal, environ, presque"}},
        {"en",
         "é",
         {"U+00E9 LATIN SMALL LETTER E WITH ACUTE", "Script: U+00E9 Latin",
          "Decomposition: U+00E9 Canonical U+0065 U+0301 e\u0301"}},
        {"en",
         "👍🏽",
         {"U+1F44D THUMBS UP SIGN", "U+1F3FD EMOJI MODIFIER FITZPATRICK TYPE-4",
          "Name: thumbs up: medium skin tone", "Category: U+1F3FD Modifier Symbol"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string output = commandOutput(
            std::string("env -u LC_ALL -u LC_MESSAGES LANGUAGE=") + c.language +
            " '" GLYPHBOARD_PROGRAM "' --describe '" + c.text + "' 2>&1; echo \"exit $?\"");
        EXPECT_EQ(output.substr(output.size() - 7), "exit 0\n") << output;
        // The old lines first; the fields follow in their order.
        EXPECT_EQ(output.rfind(c.lines[0], 0), 0u) << output;
        std::size_t at = 0;
        for (const char* line : c.lines) {
            const std::size_t found = output.find(std::string(line) + "\n", at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << output;
            at = found == std::string::npos ? at : found;
        }
    }
}

TEST(SymbolDescribeProgram, RelatesAnEmojiToItsBaseAndItsOtherSkinTones) {
    const std::string output =
        commandOutput("env -u LC_ALL -u LC_MESSAGES LANGUAGE=en '" GLYPHBOARD_PROGRAM
                      "' --describe '👍🏽' 2>&1");
    EXPECT_NE(output.find("\nRelated: 👍 👍🏻 👍🏼 👍🏾 👍🏿 "),
              std::string::npos)
        << output;
}

// Without the character database's module beside it, the program says so in one line and
// still tells what the index knows.
TEST(SymbolDescribeProgram, DescribesWithoutTheCharacterDatabaseAndSaysSoOnce) {
    const std::string folder = testing::TempDir() + "glyphboard-describe-no-database/bin";
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && cp '" +
                           GLYPHBOARD_PROGRAM + "' '" + folder + "/'")
                              .c_str()),
              0);
    const std::string output = commandOutput("env -u LC_ALL -u LC_MESSAGES LANGUAGE=en '" + folder +
                                             "/glyphboard' --describe '≈' 2>&1; echo \"exit $?\"");
    EXPECT_NE(output.find("U+2248 <Unassigned>\nName: almost equal\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("\nKeywords: almost, approximate, approximation, equal\n"),
              std::string::npos)
        << output;
    const std::string line = "The character database cannot be loaded";
    const auto first = output.find(line);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(line, first + 1), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}

}  // namespace
