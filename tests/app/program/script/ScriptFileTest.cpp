/*
 * Tests that ScriptFile::open accepts only a regular file that can be read. On failure it returns
 * false, leaves the stream closed and gives an error holding the system's reason. Each test works
 * in its own temporary folder, which is made in SetUp and removed with its contents in TearDown.
 */
#include "program/script/ScriptFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the string then holds the new folder's
        // path.
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-script-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        ::chmod((folder_ + "/locked.gbs").c_str(), 0600);
        std::filesystem::remove_all(folder_);
    }

    std::string folder_;
};

}  // namespace

TEST_F(ScriptFileTest, OnlyARegularFileIsAScript) {
    std::ofstream(folder_ + "/typing.gbs") << "print field\n";
    // A named pipe is not a regular file, although it exists and can be opened.
    ASSERT_EQ(::mkfifo((folder_ + "/pipe").c_str(), 0600), 0);
    const struct Case {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"a missing file", folder_ + "/missing.gbs", "No such file or directory"},
        {"a folder", folder_, "folder"},
        {"a device", "/dev/null", "not a regular file"},
        {"a pipe", folder_ + "/pipe", "not a regular file"},
        {"a path through a file", folder_ + "/typing.gbs/x", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ifstream file;
        std::string error;
        EXPECT_FALSE(ScriptFile::open(c.path, file, error));
        // The reason need only appear somewhere in the error; the error is streamed on failure so
        // the full text shows.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A failed open must not leave the stream open on the rejected path.
        EXPECT_FALSE(file.is_open());
    }
    std::ifstream file;
    std::string error;
    ASSERT_TRUE(ScriptFile::open(folder_ + "/typing.gbs", file, error)) << error;
    std::string line;
    EXPECT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "print field");
}

TEST_F(ScriptFileTest, AnUnreadableFileNamesTheReason) {
    // Mode 0 does not stop the superuser from reading, so the test cannot fail the open there.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string path = folder_ + "/locked.gbs";
    std::ofstream(path) << "print field\n";
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    std::ifstream file;
    std::string error;
    EXPECT_FALSE(ScriptFile::open(path, file, error));
    // For a file that exists but cannot be read, the error is exactly the system's reason text.
    EXPECT_EQ(error, "Permission denied");
}
