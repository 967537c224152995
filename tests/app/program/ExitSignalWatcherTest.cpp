/*
 * Checks that a SIGTERM arriving while a store's write is held still lets that write finish, and
 * that the child still dies by SIGTERM. The parent then reads both the wait status and the stored
 * value.
 */
#include "program/ExitSignalWatcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/NSUserDefaults.h"
#include "platform/foundation/FaultyFileOperations.h"

namespace {

// In a child process: a write is under way when SIGTERM comes, and goes on only after it.
[[noreturn]] void terminateDuringAWrite(const std::string& path) {
    ExitSignalWatcher::start([] { NSUserDefaults::waitForPendingWrites(); });
    auto operations = std::make_shared<FaultyFileOperations>();
    NSUserDefaults store(path, operations);
    // The write stops at its sync step until release, so the signal comes while the write is under
    // way.
    operations->holdAt(FaultyFileOperations::Step::Sync);
    store.setObjectForKey("FAVORITES", "lastKeyboardState");
    store.synchronize();
    operations->waitUntilHeld();
    ::kill(::getpid(), SIGTERM);
    // The write is released only after the signal is sent, and the loop keeps the child from
    // leaving this function, so only the signal ends it.
    operations->release();
    for (;;) {
        ::pause();
    }
}

TEST(ExitSignalWatcher, TerminationWaitsForTheStoresWritesAndKeepsTheSignalsStatus) {
    std::string folder = std::filesystem::temp_directory_path() / "ExitSignalWatcher-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/defaults.plist";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        terminateDuringAWrite(path);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(NSUserDefaults(path).stringForKey("lastKeyboardState"), "FAVORITES");
    std::filesystem::remove_all(folder);
}

}  // namespace
