/*
 * Checks that StartFrameKey's three digests follow content, not place. The fonts digest follows
 * the user's font configuration under XDG_CONFIG_HOME, the store digest follows a file's bytes,
 * and the settings digest follows the settings given and the LANGUAGE variable. The fixture gives
 * each test a fresh temporary folder, made in SetUp and removed in TearDown, and the tests write
 * files into it before taking digests.
 */
#include "program/StartFrameKey.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/ScopedEnvironment.h"

namespace {

using Variables = std::map<std::string, std::string>;

class StartFrameKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "StartFrameKey-XXXXXX";
        // mkdtemp rewrites the trailing XXXXXX of the buffer in place, so after it succeeds
        // pattern holds the name of the folder it made; a null result means there is no folder,
        // and the test stops.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(folder_, ignored);
    }
    std::string folder(const std::string& name) const {
        // create_directories raises no error for a folder that already exists, so asking twice for
        // the same name gives the same path.
        std::filesystem::create_directories(folder_ + "/" + name);
        return folder_ + "/" + name;
    }

    std::string folder_;
};

// Each start of the start-up benchmark, and each test, has a configuration folder of its
// own with no font configuration in it: that must not make every kept picture stale.
TEST_F(StartFrameKeyTest, FontsDigestIgnoresWhereMissingFilesWouldBe) {
    // Each call sets XDG_CONFIG_HOME only while its ScopedEnvironment lives, so the two digests
    // differ only in which empty folder they were pointed at.
    const auto digestWith = [](const std::string& configHome) {
        const ScopedEnvironment environment(Variables{{"XDG_CONFIG_HOME", configHome}});
        return StartFrameKey::fontsDigest();
    };
    EXPECT_EQ(digestWith(folder("one")), digestWith(folder("two")));
}

TEST_F(StartFrameKeyTest, FontsDigestFollowsTheUsersFontConfiguration) {
    const std::string config = folder("config");
    const ScopedEnvironment environment(Variables{{"XDG_CONFIG_HOME", config}});
    // Taken before the fontconfig folder exists, so the new fonts.conf is the one change between
    // the two digests.
    const std::uint64_t without = StartFrameKey::fontsDigest();
    std::filesystem::create_directories(config + "/fontconfig");
    std::ofstream(config + "/fontconfig/fonts.conf") << "<fontconfig/>\n";
    EXPECT_NE(StartFrameKey::fontsDigest(), without);
}

TEST_F(StartFrameKeyTest, StoreDigestFollowsTheStoresBytesWhereverItLies) {
    std::ofstream(folder_ + "/a.plist") << "one";
    std::ofstream(folder_ + "/b.plist") << "one";
    std::ofstream(folder_ + "/c.plist") << "two";
    // Opening an ofstream with nothing written still makes the file, with no bytes in it.
    std::ofstream(folder_ + "/empty.plist");
    EXPECT_EQ(StartFrameKey::storeDigest(folder_ + "/a.plist"),
              StartFrameKey::storeDigest(folder_ + "/b.plist"));
    EXPECT_NE(StartFrameKey::storeDigest(folder_ + "/a.plist"),
              StartFrameKey::storeDigest(folder_ + "/c.plist"));
    // An empty store and a missing one must give different digests, so a missing file is not taken
    // for zero bytes.
    EXPECT_NE(StartFrameKey::storeDigest(folder_ + "/empty.plist"),
              StartFrameKey::storeDigest(folder_ + "/missing.plist"));
}

TEST_F(StartFrameKeyTest, SettingsDigestFollowsTheSettingsAndTheLanguages) {
    const ScopedEnvironment english(Variables{{"LANGUAGE", "en"}});
    const std::uint64_t base = StartFrameKey::settingsDigest({"target 0"});
    EXPECT_EQ(StartFrameKey::settingsDigest({"target 0"}), base);
    EXPECT_NE(StartFrameKey::settingsDigest({"target 1"}), base);
    // Made while the English setting still lives, so LANGUAGE is the only thing that differs from
    // when base was taken.
    const ScopedEnvironment german(Variables{{"LANGUAGE", "de"}});
    EXPECT_NE(StartFrameKey::settingsDigest({"target 0"}), base);
}

}  // namespace
