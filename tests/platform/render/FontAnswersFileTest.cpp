#include "render/FontAnswersFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "app/ScopedEnvironment.h"
#include "foundation/CacheFile.h"

namespace {

const std::string kKey = "program 1.0 1 2\nfonts 8\nfont 4:Sans 4626322717216342016 regular\n";
// The keys' font's size, which bounds what an answer can be.
constexpr double kPointSize = 13;

std::vector<FontAnswersFile::Answer> sampleAnswers() {
    return {{"\u2211", 13.4375, 26.0, true},
            {"\uE000", 0.0, 26.0, false},
            {"a\nb", 7.25, 52.000000000000007, true},
            {"", 0.0, 0.0, false},
            {"\xF0\x9F\x80\x84", 1.0 / 3.0, 25.999999999999996, true}};
}

class FontAnswersFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }

    const TemporaryFolder temporary_{"FontAnswersFileTest"};
    const std::string folder_ = temporary_.path();
};

// Sizes come back to the last bit, so that a kept size is the size measuring would give.
TEST_F(FontAnswersFileTest, GivesBackTheAnswersForTheSameKeyExactly) {
    const FontAnswersFile file(folder_ + "/cache/glyphboard/font-answers");
    std::string error;
    ASSERT_TRUE(file.write(kKey, sampleAnswers(), error)) << error;
    const FontAnswersFile::Reading reading = file.read(kKey, kPointSize);
    EXPECT_EQ(reading.outcome, FontAnswersFile::Outcome::Found);
    EXPECT_EQ(reading.answers, sampleAnswers());
    EXPECT_TRUE(reading.damage.empty());
}

TEST_F(FontAnswersFileTest, AnswersOfAnotherKeyAreStale) {
    const FontAnswersFile file(folder_ + "/font-answers");
    std::string error;
    ASSERT_TRUE(file.write(kKey, sampleAnswers(), error)) << error;
    for (const std::string& other : {kKey + "x", std::string("program 1.0 1 3\n"), std::string()}) {
        SCOPED_TRACE(other);
        const FontAnswersFile::Reading reading = file.read(other, kPointSize);
        EXPECT_EQ(reading.outcome, FontAnswersFile::Outcome::Stale);
        EXPECT_TRUE(reading.answers.empty());
    }
}

// Answers an earlier build kept, in the layout without a seal, are found again quietly.
TEST_F(FontAnswersFileTest, AnswersOfTheFormerLayoutAreStale) {
    const std::string path = folder_ + "/font-answers";
    writeFile(path, "glyphboard font answers 1\n" + std::string(40, '\x01'));
    const FontAnswersFile::Reading reading = FontAnswersFile(path).read(kKey, kPointSize);
    EXPECT_EQ(reading.outcome, FontAnswersFile::Outcome::Stale);
    EXPECT_TRUE(reading.damage.empty());
}

TEST_F(FontAnswersFileTest, NoFileIsMissingAndNotDamaged) {
    for (const std::string& path :
         {folder_ + "/none", folder_ + "/no-folder/none", std::string()}) {
        SCOPED_TRACE(path);
        const FontAnswersFile::Reading reading = FontAnswersFile(path).read(kKey, kPointSize);
        EXPECT_EQ(reading.outcome, FontAnswersFile::Outcome::Missing);
        EXPECT_TRUE(reading.damage.empty());
    }
}

// The file's bytes with a seal made anew for them, as a file that passes the checksum.
std::string resealed(const std::string& sealed) {
    const std::string body = sealed.substr(0, sealed.size() - CacheFile::kSealSize);
    return body + CacheFile::sealOf({body});
}

// Every way a file can fail to be whole answers is refused with a reason, and no answer
// of it is used: a single flipped bit anywhere fails the checksum, and a file whose checksum
// holds is still read as what it may be, anything.
TEST_F(FontAnswersFileTest, RefusesADamagedFile) {
    const std::string whole = FontAnswersFile::encode(kKey, sampleAnswers());
    auto withByte = [&whole](std::size_t at, char value) {
        std::string bytes = whole;
        bytes[at] = value;
        return resealed(bytes);
    };
    const std::size_t magic = std::string("glyphboard font answers 2\n").size();
    const std::size_t count = magic + 4 + kKey.size();
    // The first answer: its text's length, its text, two sizes, the flag.
    const std::size_t firstWidth = count + 4 + 4 + std::string("\u2211").size();
    const std::size_t firstHeight = firstWidth + 8;
    const std::size_t firstFlag = firstHeight + 8;
    const auto withSize = [&whole](std::size_t at, double value) {
        std::string bytes = whole;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return resealed(bytes);
    };
    std::string noneDrawable =
        FontAnswersFile::encode(kKey, {{"a", 7, 15, false}, {"b", 7, 15, false}});
    const std::string body = whole.substr(0, whole.size() - CacheFile::kSealSize);
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another magic", "glyphboard frame 1\n" + whole.substr(magic)},
        {"cut in the key", whole.substr(0, magic + 6)},
        {"a flipped bit in the key",
         [&] {
             std::string bytes = whole;
             bytes[magic + 10] ^= 0x04;
             return bytes;
         }()},
        {"a flipped bit in a size (3.4e155 for 25.6)",
         [&] {
             std::string bytes = whole;
             bytes[firstHeight + 7] ^= 0x20;
             return bytes;
         }()},
        {"a flipped bit in the seal",
         [&] {
             std::string bytes = whole;
             bytes.back() ^= 0x01;
             return bytes;
         }()},
        {"key too long", withByte(magic + 3, '\x7f')},
        {"cut before the count", resealed(whole.substr(0, count + 2) + "seal")},
        {"count too large", withByte(count + 3, '\x7f')},
        {"count past the answers", withByte(count, static_cast<char>(sampleAnswers().size() + 1))},
        {"text too long", withByte(count + 4 + 2, '\x10')},
        {"flag neither 0 nor 1", withByte(firstFlag, '\x02')},
        {"negative size", withSize(firstWidth, -1)},
        {"size not a number", withSize(firstWidth, std::numeric_limits<double>::quiet_NaN())},
        {"infinite size", withSize(firstHeight, std::numeric_limits<double>::infinity())},
        {"a height of a billion points", withSize(firstHeight, 1e9)},
        {"a width far beyond its one character", withSize(firstWidth, 13 * 40.0)},
        {"no text drawable", noneDrawable},
        {"bytes after the answers", resealed(body + "x" + "seal")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ + "/font-answers";
        writeFile(path, c.bytes);
        const FontAnswersFile::Reading reading = FontAnswersFile(path).read(kKey, kPointSize);
        EXPECT_EQ(reading.outcome, FontAnswersFile::Outcome::Damaged);
        EXPECT_FALSE(reading.damage.empty());
        EXPECT_EQ(reading.damage.find('\n'), std::string::npos);
        EXPECT_TRUE(reading.answers.empty());
    }
}

// What a font of the size gives: a line or a few high, a few characters wide for each.
TEST_F(FontAnswersFileTest, TakesSizesThatAFontOfTheSizeCanGive) {
    const struct Case {
        FontAnswersFile::Answer answer;
        bool plausible;
    } cases[] = {
        {{"\u2211", 13.4, 26, true}, true},   {{"a\nb\nc", 7, 78, true}, true},
        {{"http://", 60, 15, true}, true},    {{"", 0, 0, false}, true},
        {{"\u2211", 13.4, 200, true}, false}, {{"\u2211", 300, 26, true}, false},
        {{"http://", 700, 15, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.text + " " + std::to_string(c.answer.width) + " " +
                     std::to_string(c.answer.height));
        EXPECT_EQ(FontAnswersFile::plausible(c.answer, kPointSize), c.plausible);
    }
}

// Answers in which no text is drawable (fonts missing) are not kept: a start would refuse
// them, with a line, every time.
TEST_F(FontAnswersFileTest, KeepsNoAnswersWhereNoTextIsDrawable) {
    const std::string path = folder_ + "/font-answers";
    std::string error;
    EXPECT_FALSE(FontAnswersFile(path).write(kKey, {{"a", 7, 15, false}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FontAnswersFileTest, AFolderInThePlaceOfTheFileIsDamaged) {
    std::filesystem::create_directories(folder_ + "/font-answers");
    const FontAnswersFile::Reading reading =
        FontAnswersFile(folder_ + "/font-answers").read(kKey, kPointSize);
    EXPECT_EQ(reading.outcome, FontAnswersFile::Outcome::Damaged);
}

// Written under a temporary name and renamed: a damaged file is replaced whole and nothing
// else is left in the folder.
TEST_F(FontAnswersFileTest, WritingReplacesADamagedFileAndLeavesNoTemporaryFile) {
    const std::string path = folder_ + "/font-answers";
    writeFile(path, "glyphboard font answers 2\nbroken");
    std::string error;
    ASSERT_TRUE(FontAnswersFile(path).write(kKey, sampleAnswers(), error)) << error;
    EXPECT_EQ(readFile(path), FontAnswersFile::encode(kKey, sampleAnswers()));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FontAnswersFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    const std::string path = folder_ + "/font-answers";
    std::string error;
    EXPECT_FALSE(FontAnswersFile(std::string()).write(kKey, {}, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    ASSERT_TRUE(FontAnswersFile(path).write(kKey, sampleAnswers(), error)) << error;
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into a folder without write permission";
    }
    ::chmod(folder_.c_str(), 0500);
    EXPECT_FALSE(FontAnswersFile(path).write(kKey + "new", {}, error));
    EXPECT_FALSE(error.empty());
    ::chmod(folder_.c_str(), 0700);
    EXPECT_EQ(FontAnswersFile(path).read(kKey, kPointSize).answers, sampleAnswers());
}

// A text too long to keep is left out, to be measured when asked; the rest is kept.
TEST_F(FontAnswersFileTest, LeavesOutTextsTooLongToKeep) {
    const std::string path = folder_ + "/font-answers";
    std::vector<FontAnswersFile::Answer> answers = sampleAnswers();
    answers.push_back({std::string(FontAnswersFile::kMaximumTextLength + 1, 'x'), 9, 9, true});
    std::string error;
    ASSERT_TRUE(FontAnswersFile(path).write(kKey, answers, error)) << error;
    EXPECT_EQ(FontAnswersFile(path).read(kKey, kPointSize).answers, sampleAnswers());
}

TEST_F(FontAnswersFileTest, DefaultPathFollowsTheCacheFolder) {
    const struct Case {
        const char* cacheHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/c", "/h", "/c/glyphboard/font-answers"},
        {"", "/h", "/h/.cache/glyphboard/font-answers"},
        {"relative", "/h", "/h/.cache/glyphboard/font-answers"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const ScopedEnvironment environment({{"XDG_CACHE_HOME", c.cacheHome}, {"HOME", c.home}});
        EXPECT_EQ(FontAnswersFile::defaultPath(), c.expected);
    }
}

}  // namespace
