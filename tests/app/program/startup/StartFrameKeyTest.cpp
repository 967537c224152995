/*
 * Checks the three digests that make up the key of a kept start-up picture: one of the font
 * configuration, one of what the first frame shows of the store, and one of the settings and
 * languages. Each test has a temporary folder, and folder() makes named subfolders in it.
 * ScopedEnvironment sets XDG_CONFIG_HOME or LANGUAGE for the length of its scope.
 */
#include "program/startup/StartFrameKey.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "app/ScopedEnvironment.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/PlistValue.h"

namespace {

using Variables = std::map<std::string, std::string>;

class StartFrameKeyTest : public ::testing::Test {
protected:
    // An empty path would put the subfolders and the store under the root, so the test stops
    // first.
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }
    std::string folder(const std::string& name) const {
        std::filesystem::create_directories(folder_ + "/" + name);
        return folder_ + "/" + name;
    }

    // Declared before folder_, so it exists when folder_ is initialised from it.
    const TemporaryFolder temporary_{"StartFrameKey"};
    const std::string folder_ = temporary_.path();
};

// Each start of the start-up benchmark, and each test, has a configuration folder of its
// own with no font configuration in it: that must not make every kept picture stale.
TEST_F(StartFrameKeyTest, FontsDigestIgnoresWhereMissingFilesWouldBe) {
    // Each call sets its own environment and drops it before returning, so the two digests are
    // taken under different config homes that are both empty.
    const auto digestWith = [](const std::string& configHome) {
        const ScopedEnvironment environment(Variables{{"XDG_CONFIG_HOME", configHome}});
        return StartFrameKey::fontsDigest();
    };
    EXPECT_EQ(digestWith(folder("one")), digestWith(folder("two")));
}

TEST_F(StartFrameKeyTest, FontsDigestFollowsTheUsersFontConfiguration) {
    const std::string config = folder("config");
    const ScopedEnvironment environment(Variables{{"XDG_CONFIG_HOME", config}});
    const std::uint64_t without = StartFrameKey::fontsDigest();
    std::filesystem::create_directories(config + "/fontconfig");
    // A file now at the user's path, though it configures nothing, must change the digest.
    std::ofstream(config + "/fontconfig/fonts.conf") << "<fontconfig/>\n";
    EXPECT_NE(StartFrameKey::fontsDigest(), without);
}

TEST_F(StartFrameKeyTest, StoreDigestFollowsWhatTheFirstFrameShowsOfTheStore) {
    const auto strings = [](std::vector<std::string> texts) {
        PlistValue::Array array;
        for (std::string& text : texts) {
            array.push_back(PlistValue(std::move(text)));
        }
        return PlistValue(std::move(array));
    };
    // A store in a mode, with a recently used list and favourites.
    const auto digestOf = [&](const char* mode, std::vector<std::string> recents,
                              std::vector<std::string> favorites, int lastSection) {
        // Each call reopens the same file and sets all five keys, so no case keeps a value from
        // the one before.
        NSUserDefaults store(folder_ + "/store.plist");
        store.setObjectForKey(PlistValue(std::string(mode)), "lastKeyboardState");
        store.setObjectForKey(strings({"\u00a9", "\u00ae"}), "masterCharacterArray");
        store.setObjectForKey(strings(std::move(recents)), "historyCharacterArray");
        store.setObjectForKey(strings(std::move(favorites)), "favoritesCharacterArray");
        store.setObjectForKey(PlistValue(static_cast<std::int64_t>(lastSection)),
                              "lastVisibleSection");
        return StartFrameKey::storeDigest(store);
    };
    // The base: catalogue mode, one recently used key, one favourite, section 0.
    const std::uint64_t normal = digestOf("NORMAL", {"a"}, {"x"}, 0);
    const struct {
        const char* what;
        std::uint64_t digest;
        bool same;
    } cases[] = {
        // The catalogue shows neither list, nor, in its first frame, where the grid was left.
        {"another recently used key in the catalogue", digestOf("NORMAL", {"b", "a"}, {"x"}, 0),
         true},
        {"the grid left elsewhere", digestOf("NORMAL", {"a"}, {"x"}, 3), true},
        {"an emptied list", digestOf("NORMAL", {}, {"x"}, 0), false},
        {"another mode", digestOf("HISTORY", {"a"}, {"x"}, 0), false},
    };
    // same says whether the digest must equal the base; emptying the recently used list counts
    // even in the catalogue, though its contents do not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.digest == normal, c.same);
    }
    // The list a mode shows counts whole.
    EXPECT_NE(digestOf("HISTORY", {"a"}, {"x"}, 0), digestOf("HISTORY", {"b", "a"}, {"x"}, 0));
    // In the favourites mode the favourites count and the recently used list does not.
    EXPECT_NE(digestOf("FAVORITES", {"a"}, {"x"}, 0), digestOf("FAVORITES", {"a"}, {"y"}, 0));
    EXPECT_EQ(digestOf("FAVORITES", {"a"}, {"x"}, 0), digestOf("FAVORITES", {"b"}, {"x"}, 0));
    // The favourites' editing mode comes back as the favourites.
    EXPECT_EQ(digestOf("FAVORITES_EDIT", {"a"}, {"x"}, 0), digestOf("FAVORITES", {"a"}, {"x"}, 0));
}

TEST_F(StartFrameKeyTest, SettingsDigestFollowsTheSettingsAndTheLanguages) {
    const ScopedEnvironment english(Variables{{"LANGUAGE", "en"}});
    // The same setting lines give the same digest, and a changed line gives another.
    const std::uint64_t base = StartFrameKey::settingsDigest({"target 0"});
    EXPECT_EQ(StartFrameKey::settingsDigest({"target 0"}), base);
    EXPECT_NE(StartFrameKey::settingsDigest({"target 1"}), base);
    // Nested in the first scope, so LANGUAGE is de until the end of the test.
    const ScopedEnvironment german(Variables{{"LANGUAGE", "de"}});
    EXPECT_NE(StartFrameKey::settingsDigest({"target 0"}), base);
}

}  // namespace
