#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "keyboard/KeyboardTestFixture.h"

namespace {

class KeyboardStoreKillTest : public KeyboardTestFixture {
protected:
    // What a killed process leaves is a matter of the real file operations.
    std::shared_ptr<FileOperations> storeOperations() const override {
        return FileOperations::system();
    }

    // The recently used list after the first taps of the keys, taken in turn.
    static std::vector<std::string> historyAfter(const std::vector<std::string>& keys, int taps) {
        std::vector<std::string> history;
        const int count = static_cast<int>(keys.size());
        for (int back = 1; back <= taps && back <= count && back <= 100; ++back) {
            history.push_back(keys[static_cast<std::size_t>((taps - back) % count)]);
        }
        return history;
    }

    int temporaryFiles() const {
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            found += entry.path().filename().string().rfind("defaults.plist.tmp-", 0) == 0;
        }
        return found;
    }

    // The child's life: taps the keys in turn until it is killed, and after every other tap
    // waits for the store's writes and tells the parent how many taps are on disk; the
    // writes of the taps between go on while it taps.
    [[noreturn]] void tapUntilKilled(const std::vector<std::string>& keys, int told) {
        for (int taps = 1;; ++taps) {
            tapKey(keys[static_cast<std::size_t>((taps - 1) % keys.size())]);
            wait(0.3);
            if (taps % 2 == 1) {
                NSUserDefaults::standardUserDefaults().flush();
                (void)!::write(told, &taps, sizeof taps);
            }
        }
    }
};

// Kills a process that is typing into the store at random moments, in and out of its
// writes: the store always loads as one of the states the process had, with every write
// it had seen finished, and without the temporary file the kill left.
TEST_F(KeyboardStoreKillTest, AKilledKeyboardLeavesOneOfItsStatesAndNoTemporaryFile) {
    start();
    std::vector<std::string> keys;
    for (const auto& [path, text] : visibleKeys()) {
        if (!text.empty() && std::find(keys.begin(), keys.end(), text) == keys.end()) {
            keys.push_back(text);
        }
    }
    ASSERT_GE(keys.size(), 20u);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    constexpr int kKills = 100;
    int leftTemporary = 0;
    int mostTapsOnDisk = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int told[2];
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(told[0]);
            tapUntilKilled(keys, told[1]);
        }
        ::close(told[1]);
        int taps = 0;
        // The first taps are on disk before the kill can come.
        const bool started = ::read(told[0], &taps, sizeof taps) == sizeof taps;
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started);
        for (int later = 0; ::read(told[0], &later, sizeof later) == sizeof later;) {
            taps = later;
        }
        ::close(told[0]);
        leftTemporary += temporaryFiles() > 0;

        testing::internal::CaptureStderr();
        NSUserDefaults reloaded(storePath());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(temporaryFiles(), 0);
        const auto history = reloaded.stringArrayForKey("historyCharacterArray");
        ASSERT_TRUE(history.has_value());
        bool heldByTheChild = false;
        for (int n = taps; n < taps + 1000 && !heldByTheChild; ++n) {
            heldByTheChild = historyAfter(keys, n) == *history;
        }
        EXPECT_TRUE(heldByTheChild) << taps << " taps were on disk";
        mostTapsOnDisk = std::max(mostTapsOnDisk, taps);
    }
    std::printf("%d kills, %d left a temporary file, at most %d taps on disk before a kill\n",
                kKills, leftTemporary, mostTapsOnDisk);
}

}  // namespace
