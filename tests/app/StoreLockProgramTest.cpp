// The program on a store whose lock another process holds and does not let go (a keyboard
// stopped with Ctrl+Z in the middle of a save, say): it waits a few seconds, says who holds
// the lock, and ends as a run that could not save, with the store as the holder left it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"
#include "app/ProcessWaiting.h"

namespace {

const std::string kProgram = GLYPHBOARD_PROGRAM;
// A headless run whose store could not be saved.
constexpr int kStoreNotSaved = 4;

class StoreLockProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ChildProcess::onPath("flock")) {
            GTEST_SKIP() << "flock is not installed";
        }
        ASSERT_FALSE(folder_.empty());
        writeFile(folder_ + "/script.gbs", "tap 20 60\n");
        // A store from an earlier run, which the run would change.
        ASSERT_EQ(commandOutput(kProgram + " --headless --store '" + store() +
                                "' --script - </dev/null 2>&1"),
                  "");
        // The holder says it holds the lock once it does.
        holder_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"flock", store() + ".lock", "sh", "-c",
                                     "echo held; exec sleep 120"},
            std::map<std::string, std::string>{}, folder_ + "/holder.log");
        ASSERT_TRUE(holder_->isRunning());
        ASSERT_TRUE(eventually([&] { return readFile(folder_ + "/holder.log") == "held\n"; }, 10));
    }

    std::string store() const { return folder_ + "/store.plist"; }

    std::unique_ptr<ChildProcess> startRun() const {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--headless", "--store", store(), "--script",
                                     folder_ + "/script.gbs"},
            std::map<std::string, std::string>{{"DISPLAY", ""}}, folder_ + "/run.log");
    }

    const TemporaryFolder temporary_{"glyphboard-store-lock"};
    const std::string folder_ = temporary_.path();
    std::unique_ptr<ChildProcess> holder_;
};

TEST_F(StoreLockProgramTest, AHeldLockEndsTheRunAfterAFewSecondsWithTheHolderNamed) {
    const std::string before = readFile(store());
    const auto start = std::chrono::steady_clock::now();
    const auto run = startRun();
    EXPECT_EQ(run->waitForExit(30), kStoreNotSaved) << readFile(folder_ + "/run.log");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    const std::string told = readFile(folder_ + "/run.log");
    EXPECT_NE(told.find("is locked by flock (process "), std::string::npos) << told;
    EXPECT_EQ(readFile(store()), before);
}

// SIGTERM and SIGINT end the wait for the lock at once.
TEST_F(StoreLockProgramTest, ASignalEndsTheWaitForTheLock) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string before = readFile(store());
        const auto run = startRun();
        // The run's tap is done and its save waits for the lock well within this.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_EQ(run->waitForExit(0), std::nullopt) << readFile(folder_ + "/run.log");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run->terminate(10, signal), std::nullopt);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(readFile(store()), before);
    }
}

}  // namespace
