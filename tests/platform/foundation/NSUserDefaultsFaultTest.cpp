/*
 * Injects file-operation failures into NSUserDefaults saves, then checks what is left on disk, on
 * stderr and in memory. FaultyFileOperations, handed to the store's constructor, fails a chosen
 * step with a chosen errno, or holds a write at a step until it is released; save, readFile, lines
 * and filesStartingWith come from the StoreTestFolder fixture. The tests expect a failed step to
 * be reported once, to leave no temporary file and to keep the old file loadable, and the next
 * good save to write every pending change. The last test forks two processes that save to one file
 * and expects neither to lose the other's key.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FaultyFileOperations.h"
#include "StoreTestFolder.h"
#include "foundation/NSUserDefaults.h"

namespace {

using Step = FaultyFileOperations::Step;

class NSUserDefaultsFaultTest : public StoreTestFolder {};

TEST_F(NSUserDefaultsFaultTest, AFailedStepKeepsThePreviousFileAndTheNextSaveCarriesEverything) {
    struct Case {
        const char* name;
        Step step;
    };
    const std::vector<Case> steps = {
        {"creating the temporary file", Step::Open}, {"writing", Step::Write},
        {"flushing the file", Step::Sync},           {"renaming", Step::Rename},
        {"flushing the folder", Step::SyncFolder},   {"locking", Step::Lock},
    };
    for (const Case& c : steps) {
        // Each of the six steps is tried with four errno values, 24 cases in all, each starting
        // from no file and a fresh store.
        for (const int error : {ENOSPC, EIO, EACCES, EROFS}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::strerror(error));
            std::filesystem::remove(path_);
            auto operations = std::make_shared<FaultyFileOperations>();
            NSUserDefaults store(path_, operations);
            store.setObjectForKey("NORMAL", "lastKeyboardState");
            // A first save with no failure gives the file that a failed save must not damage.
            ASSERT_TRUE(save(store));
            const std::string before = readFile(path_);

            operations->failAt(c.step, error);
            store.setObjectForKey(PlistValue::arrayOfStrings({"\u2605"}),
                                  "favoritesCharacterArray");
            testing::internal::CaptureStderr();
            EXPECT_FALSE(save(store));
            store.setObjectForKey("HISTORY", "lastKeyboardState");
            // A second failing save adds no new report: the captured output must hold a single
            // line naming the path and the errno's text.
            EXPECT_FALSE(save(store));
            const auto told = lines(testing::internal::GetCapturedStderr());
            ASSERT_EQ(told.size(), 1u) << "told once";
            EXPECT_NE(told[0].find(path_), std::string::npos) << told[0];
            EXPECT_NE(told[0].find(std::strerror(error)), std::string::npos) << told[0];

            // The folder's flush fails after the rename, when the new file is in place
            // already; every other step fails before it, and the old file stays.
            if (c.step != Step::SyncFolder) {
                EXPECT_EQ(readFile(path_), before);
            }
            // A failure at any step must also remove the temporary file written beside the store.
            EXPECT_TRUE(filesStartingWith("defaults.plist.tmp-").empty());
            testing::internal::CaptureStderr();
            // Loading the file left behind writes nothing to stderr, so it is a complete store and
            // not one set aside as damaged.
            EXPECT_FALSE(NSUserDefaults(path_).dictionaryRepresentation().empty());
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the file loads";

            operations->clear();
            store.setObjectForKey(3, "lastVisibleItem");
            // The next save, with failures cleared, carries the two changes that never reached the
            // file plus the new one.
            EXPECT_TRUE(save(store));
            const PlistValue::Dictionary expected = {
                {"lastKeyboardState", "HISTORY"},
                {"favoritesCharacterArray", PlistValue::arrayOfStrings({"\u2605"})},
                {"lastVisibleItem", 3}};
            EXPECT_EQ(NSUserDefaults(path_).dictionaryRepresentation(), expected);
        }
    }
}

TEST_F(NSUserDefaultsFaultTest, MemoryKeepsTheChangesThatASaveAfterASuccessLost) {
    auto operations = std::make_shared<FaultyFileOperations>();
    NSUserDefaults store(path_, operations);
    // The first write succeeds while the second snapshot waits, and the second fails.
    operations->holdAt(Step::SyncFolder);
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    // synchronize returns while the write is held at the folder flush; if it waited for the write,
    // waitUntilHeld on this same thread would never be reached.
    store.synchronize();
    operations->waitUntilHeld();
    operations->failAt(Step::Open, EIO);
    store.setObjectForKey(PlistValue::arrayOfStrings({"\u2605"}), "favoritesCharacterArray");
    // This second snapshot is written once the first is released, and it fails at Open.
    store.synchronize();
    operations->release();
    testing::internal::CaptureStderr();
    // flush waits for both writes and reports the second one's failure, in one line.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(lines(testing::internal::GetCapturedStderr()).size(), 1u);
    EXPECT_EQ(store.stringArrayForKey("favoritesCharacterArray"),
              (std::vector<std::string>{"\u2605"}));
    // The array stays in memory even though the file lacks it, so the next save still writes it.
    EXPECT_EQ(NSUserDefaults(path_).objectForKey("favoritesCharacterArray"), std::nullopt);

    operations->clear();
    EXPECT_TRUE(save(store));
    EXPECT_EQ(NSUserDefaults(path_).dictionaryRepresentation(), store.dictionaryRepresentation());
    // Two keys: lastKeyboardState and favoritesCharacterArray.
    EXPECT_EQ(store.dictionaryRepresentation().size(), 2u);
}

TEST_F(NSUserDefaultsFaultTest, TwoProcessesWritingTheSameStoreKeepEachOthersKeys) {
    constexpr int kRounds = 30;
    {
        NSUserDefaults store(path_);
        store.setObjectForKey("NORMAL", "lastKeyboardState");
        ASSERT_TRUE(save(store));
    }
    std::vector<pid_t> children;
    for (const char* key : {"historyCharacterArray", "favoritesCharacterArray"}) {
        // Each child writes its own key 30 times, synchronizing after each round; the parent
        // reloads only once both children have exited.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // In the child, _exit ends the process without running the test framework's exit handlers;
        // its status is 0 only if the final flush succeeded.
        if (child == 0) {
            NSUserDefaults store(path_);
            std::vector<std::string> list;
            for (int i = 0; i < kRounds; ++i) {
                // Entries are the key's first letter followed by the round number, h0 to h29 or f0
                // to f29.
                list.push_back(std::string(key).substr(0, 1) + std::to_string(i));
                store.setObjectForKey(PlistValue::arrayOfStrings(list), key);
                store.synchronize();
            }
            ::_exit(store.flush() ? 0 : 1);
        }
        children.push_back(child);
    }
    expectChildrenSucceed(children);
    NSUserDefaults reloaded(path_);
    // Each child saved its key many times over the same file. The key written before the fork, and
    // each child's full list, survive only if every save keeps keys it did not set.
    EXPECT_EQ(reloaded.stringForKey("lastKeyboardState"), "NORMAL");
    for (const char* key : {"historyCharacterArray", "favoritesCharacterArray"}) {
        SCOPED_TRACE(key);
        const auto list = reloaded.stringArrayForKey(key);
        ASSERT_TRUE(list.has_value());
        ASSERT_EQ(list->size(), static_cast<std::size_t>(kRounds));
        EXPECT_EQ(list->back(), std::string(key).substr(0, 1) + std::to_string(kRounds - 1));
    }
}

}  // namespace
