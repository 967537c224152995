/*
 * Tests the background writer that saves NSUserDefaults snapshots. Each store is built on a
 * FaultyFileOperations that can stop a write at a chosen step (holdAt, then waitUntilHeld, then
 * release) and that records every byte string it renamed into place. While a write is held, the
 * tests hand over more snapshots with synchronize and then check three things: snapshots are
 * merged into fewer writes, their order is kept across stores sharing a file, and synchronize does
 * not block. Child processes cover a real exit with a write pending, closing the shared writer,
 * and a SIGKILL at each step of a write, after which the file must still load cleanly.
 */
#include "foundation/StoreWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FaultyFileOperations.h"
#include "StoreTestFolder.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/PlistCoder.h"

namespace {

using Step = FaultyFileOperations::Step;

class StoreWriterTest : public StoreTestFolder {
protected:
    // The dictionaries that the writes put in place, oldest first.
    std::vector<PlistValue> writtenStates() const {
        // Decodes each renamed byte string back into a dictionary, keeping values the coder cannot
        // represent as opaque rather than failing on them.
        std::vector<PlistValue> states;
        for (const std::string& bytes : operations_->renamed()) {
            std::string reason;
            auto value = PlistCoder::decode(bytes, &reason, PlistCoder::Unrepresented::KeepOpaque);
            // A failed decode is reported with its reason and still leaves a default PlistValue,
            // so the vector keeps one entry per rename and comparisons stay aligned.
            EXPECT_TRUE(value.has_value()) << reason;
            states.push_back(value.value_or(PlistValue()));
        }
        return states;
    }

    // One set of faulty operations per test, shared by every store the test builds on it, so one
    // hold and one record of renames cover all of them.
    std::shared_ptr<FaultyFileOperations> operations_ = std::make_shared<FaultyFileOperations>();
};

TEST_F(StoreWriterTest, SnapshotsThatPileUpAreWrittenOnceInTheirOrder) {
    NSUserDefaults store(path_, operations_);
    // Holding at Sync stops the first write after its bytes are written and before they are
    // flushed; everything handed over while it waits is what this test checks.
    operations_->holdAt(Step::Sync);
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    store.synchronize();
    // The first write is under way and stopped; the next snapshots wait for it.
    operations_->waitUntilHeld();
    store.setObjectForKey(PlistValue::arrayOfStrings({"\u2190"}), "historyCharacterArray");
    store.synchronize();
    store.setObjectForKey("HISTORY", "lastKeyboardState");
    store.synchronize();
    store.setObjectForKey(PlistValue::arrayOfStrings({"\u2191", "\u2190"}),
                          "historyCharacterArray");
    store.removeObjectForKey("lastVisibleItem");
    store.synchronize();
    operations_->release();
    ASSERT_TRUE(store.flush());

    const PlistValue::Dictionary last = {
        {"lastKeyboardState", "HISTORY"},
        {"historyCharacterArray", PlistValue::arrayOfStrings({"\u2191", "\u2190"})}};
    // Exactly two renames are expected: the held NORMAL snapshot, then one write of the newest
    // state. The three snapshots handed over during the hold collapse into the last one, and
    // removing a key never set leaves no trace.
    const std::vector<PlistValue> expected = {
        PlistValue::Dictionary{{"lastKeyboardState", "NORMAL"}}, last};
    EXPECT_EQ(writtenStates(), expected);
    // A fresh store on the same path reads what the file now holds, through the default operations
    // rather than the faulty ones.
    EXPECT_EQ(NSUserDefaults(path_).dictionaryRepresentation(), last);
}

TEST_F(StoreWriterTest, StoresSharingAFileKeepTheOrderOfTheirSnapshots) {
    NSUserDefaults first(path_, operations_);
    NSUserDefaults second(path_, operations_);
    operations_->holdAt(Step::Sync);
    first.setObjectForKey(0, "start");
    first.synchronize();
    operations_->waitUntilHeld();
    first.setObjectForKey("NORMAL", "lastKeyboardState");
    first.synchronize();
    second.setObjectForKey("HISTORY", "lastKeyboardState");
    second.synchronize();
    first.setObjectForKey("FAVORITES", "lastKeyboardState");
    first.synchronize();
    operations_->release();
    ASSERT_TRUE(first.flush());

    std::vector<std::string> modes;
    for (const PlistValue& state : writtenStates()) {
        const auto* dictionary = state.asDictionary();
        ASSERT_NE(dictionary, nullptr);
        const auto mode = dictionary->find("lastKeyboardState");
        // A state without the key counts as the empty mode; the first snapshot holds only "start".
        modes.push_back(mode == dictionary->end() ? "" : *mode->second.asString());
    }
    // Four renames, one per synchronize in call order, from whichever store made it. Snapshots
    // from stores sharing a file are not collapsed the way one store's snapshots are.
    EXPECT_EQ(modes, (std::vector<std::string>{"", "NORMAL", "HISTORY", "FAVORITES"}));
    EXPECT_EQ(NSUserDefaults(path_).stringForKey("lastKeyboardState"), "FAVORITES");
}

TEST_F(StoreWriterTest, SynchronizeReturnsWhileTheDiskIsStillBusy) {
    NSUserDefaults store(path_, operations_);
    operations_->holdAt(Step::Sync);
    store.setObjectForKey("NORMAL", "lastKeyboardState");
    // synchronize answers true at once, although the write it started is still held.
    EXPECT_TRUE(store.synchronize());
    operations_->waitUntilHeld();
    // Held in the middle of its write, the writer still takes the next snapshot.
    store.setObjectForKey("HISTORY", "lastKeyboardState");
    EXPECT_TRUE(store.synchronize());
    operations_->release();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(NSUserDefaults(path_).stringForKey("lastKeyboardState"), "HISTORY");
}

// In a child process, so that the exit is a real one.
void exitWithAWritePending(const std::string& path) {
    // Both are static so they outlive this function and are torn down by the process's exit
    // handlers instead of on return.
    static auto operations = std::make_shared<FaultyFileOperations>();
    static NSUserDefaults store(path, operations);
    operations->holdAt(Step::Sync);
    store.setObjectForKey(PlistValue::arrayOfStrings({"\u2605"}), "favoritesCharacterArray");
    store.synchronize();
    operations->waitUntilHeld();
    // Registered after the store, so run before its destructor at exit: the write goes on
    // only once the process is ending, and the exit has to wait for it.
    std::atexit([] { operations->release(); });
    // std::exit runs the atexit handler and then the store's destructor, so the parent finds the
    // value only if that destructor waits for the released write.
    std::exit(0);
}

TEST_F(StoreWriterTest, ExitWaitsForThePendingWrite) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never returns from exitWithAWritePending. A status of 0 together with the saved
    // value shows that the exit waited.
    if (child == 0) {
        exitWithAWritePending(path_);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(NSUserDefaults(path_).stringArrayForKey("favoritesCharacterArray"),
              (std::vector<std::string>{"\u2605"}));
}

// Closed at the end by a signal, the writer finishes what it was handed and writes nothing
// later, so that what the end removed (a temporary store) stays removed. In a child process:
// the writer is the process's own, and closed for good.
TEST_F(StoreWriterTest, ClosingFinishesTheWritesHandedOverAndDropsLaterOnes) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Built on the default operations, so its snapshots go through StoreWriter::shared(), the
        // writer that close() ends.
        NSUserDefaults store(path_);
        store.setObjectForKey("FAVORITES", "lastKeyboardState");
        store.synchronize();
        // The FAVORITES snapshot was handed over before close and must be written; the later
        // snapshot and flush must change nothing. _exit then skips exit handlers, so nothing else
        // writes.
        StoreWriter::shared().close();
        store.setObjectForKey("HISTORY", "lastKeyboardState");
        store.setObjectForKey(3, "lastVisibleSection");
        store.synchronize();
        store.flush();
        ::_exit(0);
    }
    expectChildrenSucceed({child});
    const NSUserDefaults reloaded(path_);
    EXPECT_EQ(reloaded.stringForKey("lastKeyboardState"), "FAVORITES");
    // The absence of lastVisibleSection shows that the snapshot handed over after close was
    // dropped.
    EXPECT_EQ(reloaded.objectForKey("lastVisibleSection"), std::nullopt);
}

TEST_F(StoreWriterTest, AWriterKilledInTheMiddleLeavesAStoreThatLoads) {
    struct Case {
        const char* name;
        Step step;
        bool newStateInPlace;
    };
    // Only at SyncFolder has the rename already happened, so the new state is in place. At each
    // earlier step the old file is still the one under the path.
    const std::vector<Case> cases = {
        {"while writing", Step::Write, false},
        {"before flushing", Step::Sync, false},
        {"before renaming", Step::Rename, false},
        {"before flushing the folder", Step::SyncFolder, true},
    };
    {
        // Saves the "old" state once with the default operations; every case starts from this
        // file.
        NSUserDefaults store(path_);
        store.setObjectForKey("old", "state");
        ASSERT_TRUE(save(store));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child writes one byte on this pipe once its write is held, so the parent kills it at
        // exactly that step rather than at some unknown point.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto operations = std::make_shared<FaultyFileOperations>();
            NSUserDefaults store(path_, operations);
            operations->holdAt(c.step);
            store.setObjectForKey("new", "state");
            store.synchronize();
            operations->waitUntilHeld();
            (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child reports that it is held; the child's pause keeps it there until
        // the kill.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        testing::internal::CaptureStderr();
        NSUserDefaults reloaded(path_);
        // Loading must print nothing to stderr, so it found no fault in the file it read.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(reloaded.stringForKey("state"), c.newStateInPlace ? "new" : "old");
        // After the kill and the reload, neither a temporary file from the killed write nor a file
        // set aside as corrupt may remain.
        EXPECT_TRUE(filesStartingWith("defaults.plist.tmp-").empty());
        EXPECT_TRUE(filesStartingWith("defaults.plist.corrupt").empty());
        // Puts "old" back so the next case starts from the same file.
        reloaded.setObjectForKey("old", "state");
        ASSERT_TRUE(save(reloaded));
    }
}

}  // namespace
