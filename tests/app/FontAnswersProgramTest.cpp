// The built program keeps the fonts' answers for the catalogue in its cache folder, finds
// them at the next start and types as before, and writes a damaged file over after one line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ProcessWaiting.h"
#include "foundation/CacheFile.h"

namespace {

class FontAnswersProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        writeFile(folder_ + "/type.gbs", "tapchar \u00AE\nprint field\n");
    }

    // A headless run on a fresh store with kept files on, in the test's own cache folder;
    // what it printed on both streams.
    std::string run() const {
        std::filesystem::remove(folder_ + "/store.plist");
        return commandOutput("env -u GLYPHBOARD_NO_FRAME_CACHE XDG_CACHE_HOME='" + folder_ +
                             "/cache' '" GLYPHBOARD_PROGRAM "' --headless --store '" + folder_ +
                             "/store.plist' --script '" + folder_ + "/type.gbs' 2>&1");
    }
    std::string answersPath() const { return folder_ + "/cache/glyphboard/font-answers"; }

    const TemporaryFolder temporary_{"FontAnswersProgram"};
    const std::string folder_ = temporary_.path();
};

const char* const kTyped = "field: \"\u00AE\"\n";

TEST_F(FontAnswersProgramTest, TheFirstStartKeepsTheAnswersAndTheNextFindsThem) {
    EXPECT_EQ(run(), kTyped);
    const std::string kept = readFile(answersPath());
    ASSERT_EQ(kept.rfind("glyphboard font answers 2\n", 0), 0u) << kept.substr(0, 40);
    EXPECT_EQ(run(), kTyped);
    // Found, so not written again.
    EXPECT_EQ(readFile(answersPath()), kept);
}

TEST_F(FontAnswersProgramTest, ADamagedFileIsToldInOneLineAndWrittenOver) {
    std::filesystem::create_directories(folder_ + "/cache/glyphboard");
    std::ofstream(answersPath(), std::ios::binary) << "glyphboard font answers 2\n\x01";
    const std::string output = run();
    EXPECT_EQ(output.rfind("glyphboard: the font answers kept in ", 0), 0u) << output;
    EXPECT_NE(output.find("are damaged (its checksum does not match its bytes); they are found "
                          "again\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.substr(output.find('\n') + 1), kTyped);
    EXPECT_EQ(run(), kTyped);
}

// A flipped bit that leaves the checksum whole (a file written so, say) still gives no
// key a size no font gives: the answers are refused with one line, and the keys show.
TEST_F(FontAnswersProgramTest, AnswersNoFontGivesAreRefusedAndTheKeysShow) {
    writeFile(folder_ + "/visible.gbs", "print visible\n");
    const auto visible = [this] {
        std::filesystem::remove(folder_ + "/store.plist");
        return commandOutput("env -u GLYPHBOARD_NO_FRAME_CACHE XDG_CACHE_HOME='" + folder_ +
                             "/cache' '" GLYPHBOARD_PROGRAM "' --headless --store '" + folder_ +
                             "/store.plist' --script '" + folder_ + "/visible.gbs' 2>&1");
    };
    const std::string shown = visible();
    ASSERT_EQ(shown.find("null"), std::string::npos) << shown;
    std::string kept = readFile(answersPath());
    // The registered sign's answer: its text's length, its text, its width, its height.
    const std::size_t text = kept.find(std::string("\x02\0\0\0\xC2\xAE", 6));
    ASSERT_NE(text, std::string::npos);
    kept[text + 6 + 8 + 7] ^= 0x20;
    const std::string body = kept.substr(0, kept.size() - CacheFile::kSealSize);
    writeFile(answersPath(), body + CacheFile::sealOf({body}));
    const std::string output = visible();
    EXPECT_EQ(output.rfind("glyphboard: the font answers kept in ", 0), 0u) << output;
    EXPECT_NE(output.find("is out of bounds); they are found again\n"), std::string::npos)
        << output;
    EXPECT_EQ(output.substr(output.find('\n') + 1), shown);
}

}  // namespace
