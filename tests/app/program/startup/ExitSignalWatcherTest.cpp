#include "program/startup/ExitSignalWatcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/NSUserDefaults.h"
#include "platform/foundation/FaultyFileOperations.h"

namespace {

// In a child process: a write is under way when the signal comes, and goes on only after it.
[[noreturn]] void signalDuringAWrite(const std::string& path, int signal) {
    ExitSignalWatcher::start([] { NSUserDefaults::waitForPendingWrites(); });
    auto operations = std::make_shared<FaultyFileOperations>();
    NSUserDefaults store(path, operations);
    operations->holdAt(FaultyFileOperations::Step::Sync);
    store.setObjectForKey("FAVORITES", "lastKeyboardState");
    store.synchronize();
    operations->waitUntilHeld();
    ::kill(::getpid(), signal);
    operations->release();
    for (;;) {
        ::pause();
    }
}

// Runs the child's life in a process of its own and answers its wait status.
template <typename Life>
int statusOfChild(Life life) {
    const pid_t child = ::fork();
    if (child == 0) {
        life();
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "no child process";
    }
    return status;
}

TEST(ExitSignalWatcher, EndingWaitsForTheStoresWritesAndKeepsTheSignalsStatus) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::string folder = std::filesystem::temp_directory_path() / "ExitSignalWatcher-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        const std::string path = folder + "/defaults.plist";
        const int status = statusOfChild([&] { signalDuringAWrite(path, signal); });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(NSUserDefaults(path).stringForKey("lastKeyboardState"), "FAVORITES");
        std::filesystem::remove_all(folder);
    }
}

// With a request to quit, the first signal asks the program to end its own way, and the
// program's own status stands; a second signal ends a program that did not.
TEST(ExitSignalWatcher, ARequestToQuitTakesTheFirstSignalAndASecondEndsTheProcess) {
    struct Case {
        const char* what;
        int signalsSent;
        bool endsBySignal;
    };
    const Case cases[] = {{"one signal", 1, false}, {"two signals", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = statusOfChild([&] {
            static std::atomic<int> requests = 0;
            ExitSignalWatcher::start([] {});
            ExitSignalWatcher::setQuitRequest([] { ++requests; });
            ::kill(::getpid(), SIGHUP);
            while (requests.load() == 0) {
                ::usleep(1000);
            }
            if (c.signalsSent > 1) {
                // A program that does not answer: the second signal must end it.
                ::kill(::getpid(), SIGTERM);
                for (;;) {
                    ::pause();
                }
            }
            ExitSignalWatcher::setQuitRequest(nullptr);
            ::_exit(requests.load() == 1 ? 7 : 8);
        });
        if (c.endsBySignal) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
        }
    }
}

// A process that the program starts has no watcher of its own: SIGTERM ends it as it ends
// any program, though the program itself holds the signal for its watcher.
TEST(ExitSignalWatcher, AChildProcessTakesTheSignalsAsAnyProgramDoes) {
    const int status = statusOfChild([] {
        ExitSignalWatcher::start([] {});
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            for (;;) {
                ::pause();
            }
        }
        ::kill(grandchild, SIGTERM);
        int grandchildStatus = 0;
        for (int tries = 0; tries < 500; ++tries) {
            if (::waitpid(grandchild, &grandchildStatus, WNOHANG) == grandchild) {
                ::_exit(WIFSIGNALED(grandchildStatus) && WTERMSIG(grandchildStatus) == SIGTERM ? 0
                                                                                               : 2);
            }
            ::usleep(10'000);
        }
        // Still there: it held the signal back.
        ::kill(grandchild, SIGKILL);
        ::_exit(1);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
