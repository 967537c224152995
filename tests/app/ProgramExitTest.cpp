// How the program ends when it is not closed by its own window: by a signal, or by the loss
// of its X server. It saves what it would save at a normal end, and leaves nothing of a
// temporary store behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"
#include "app/OwnXServer.h"
#include "app/ProcessWaiting.h"
#include "app/X11OnlyEnvironment.h"
#include "foundation/NSUserDefaults.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgram = GLYPHBOARD_PROGRAM;

const char* signalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        case SIGUSR1:
            return "SIGUSR1";
        case SIGALRM:
            return "SIGALRM";
        case SIGPIPE:
            return "SIGPIPE";
        default:
            return "another signal";
    }
}

class ProgramExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-exit-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    std::vector<std::string> entriesOf(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::string folder_;
};

// A headless run without --store keeps its store in a temporary folder; ended by a signal
// while its script still runs, it removes that folder, which holds what was typed, as it
// does at the script's end.
TEST_F(ProgramExitTest, AHeadlessRunEndedByASignalRemovesItsTemporaryStore) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE}) {
        SCOPED_TRACE(signalName(signal));
        const std::string temporary = folder_ + "/" + signalName(signal);
        ASSERT_TRUE(std::filesystem::create_directory(temporary));
        // The script comes through a pipe that the test keeps open, so that the run goes on
        // until the signal. Opened for writing and reading, it waits for no reader.
        const std::string script = temporary + ".script";
        ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
        const int input = ::open(script.c_str(), O_RDWR);
        ASSERT_GE(input, 0);
        const std::string output = temporary + ".out";
        ChildProcess program({kProgram, "--headless", "--script", "-"},
                             {{"TMPDIR", temporary}, {"DISPLAY", ""}}, output, script);
        ASSERT_TRUE(program.isRunning()) << program.failure();
        const std::string commands = "tap 20 60\nprint store historyCharacterArray\n";
        ASSERT_EQ(::write(input, commands.data(), commands.size()),
                  static_cast<ssize_t>(commands.size()));
        EXPECT_TRUE(
            eventually([&] { return readFile(output).find('\n') != std::string::npos; }, 30))
            << readFile(output);
        const std::vector<std::string> during = entriesOf(temporary);
        ASSERT_EQ(during.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(temporary + "/" + during[0] + "/defaults.plist"));

        EXPECT_EQ(program.terminate(10, signal), std::nullopt);
        ::close(input);
        EXPECT_EQ(entriesOf(temporary), std::vector<std::string>{});
    }
}

// The reader of the run's output goes (as "| head" does once it has its lines): the run
// ends as the signal ends a program, and its temporary store goes with it.
TEST_F(ProgramExitTest, AHeadlessRunWhoseOutputsReaderWentRemovesItsTemporaryStore) {
    const std::string temporary = folder_ + "/pipe";
    ASSERT_TRUE(std::filesystem::create_directory(temporary));
    std::string script = "tap 20 60\n";
    for (int line = 0; line < 2000; ++line) {
        script += "print store historyCharacterArray\n";
    }
    writeFile(folder_ + "/script.gbs", script);
    writeFile(folder_ + "/run.sh", "env TMPDIR='" + temporary + "' DISPLAY= '" + kProgram +
                                       "' --headless --script '" + folder_ +
                                       "/script.gbs' | head -n 1\necho \"${PIPESTATUS[0]}\"\n");
    const std::string output = commandOutput("bash '" + folder_ + "/run.sh'");
    // The line head took, then the run's status: ended by SIGPIPE.
    EXPECT_EQ(output.substr(output.find('\n') + 1), std::to_string(128 + SIGPIPE) + "\n") << output;
    EXPECT_EQ(entriesOf(temporary), std::vector<std::string>{});
}

// The program in a window on an X server of the test's own, on a store in the test's folder.
class WindowedProgramTest : public ProgramExitTest {
protected:
    void SetUp() override {
        ProgramExitTest::SetUp();
        if (const auto whyNot = x_.start()) {
            GTEST_SKIP() << *whyNot;
        }
        ASSERT_TRUE(x_.display->isOpen());
    }
    void TearDown() override {
        program_.reset();
        x_.stop();
        ProgramExitTest::TearDown();
    }

    std::string storePath() const { return folder_ + "/store.plist"; }
    std::string logPath() const { return folder_ + "/glyphboard.log"; }

    // Starts the program on a fresh store, scrolls its grid away from the start and taps a
    // key; returns once the tap is saved, so that the scroll, which came before it, has been
    // taken in. Where the grid stands is saved only when the keyboard goes away.
    void startAndScroll() {
        std::filesystem::remove(storePath());
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", "field", "--store", storePath()},
            x11OnlyEnvironment(x_.server->display()), logPath());
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        ASSERT_TRUE(eventually([this] { return x_.display->mappedWindowNamed("Glyphboard"); }, 30))
            << readFile(logPath());
        const auto origin = x_.display->screenOrigin(*x_.display->mappedWindowNamed("Glyphboard"));
        // The grid lies below the field's 44 points and the keyboard's top line.
        x_.display->scroll(origin.first + 20, origin.second + 44 + 60, 25);
        // Where the keys lie after the scroll is not known here, and a section's title or the
        // gap between keys takes no tap: clicks down a column, each given time to be saved,
        // meet some key.
        const auto tapSaved = [this] {
            return NSUserDefaults(storePath()).stringArrayForKey("historyCharacterArray");
        };
        bool saved = false;
        for (int y = 60; y <= 210 && !saved; y += 30) {
            x_.display->click(origin.first + 20, origin.second + 44 + y);
            saved = eventually(tapSaved, 2);
        }
        ASSERT_TRUE(saved) << readFile(logPath());
        // Nothing saved it yet: the keyboard has not gone away.
        ASSERT_EQ(NSUserDefaults(storePath()).objectForKey("lastVisibleSection"), std::nullopt);
    }

    // Where the grid stood when the keyboard went away, as the store holds it.
    std::optional<std::pair<std::int64_t, std::int64_t>> savedScrollPosition() const {
        const NSUserDefaults store(storePath());
        const auto section = store.integerForKey("lastVisibleSection");
        const auto item = store.integerForKey("lastVisibleItem");
        if (!section || !item) {
            return std::nullopt;
        }
        return std::make_pair(*section, *item);
    }

    OwnXServer x_;
    std::unique_ptr<ChildProcess> program_;
};

// SIGHUP (the terminal that started the program closed) ends the window as SIGTERM and
// SIGINT do: the keyboard goes away, what it keeps till then is saved, and the exit is 0.
TEST_F(WindowedProgramTest, ASignalEndsTheWindowAsClosingItDoes) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalName(signal));
        startAndScroll();
        EXPECT_EQ(program_->terminate(10, signal), 0);
        const auto position = savedScrollPosition();
        ASSERT_TRUE(position.has_value());
        EXPECT_NE(*position, std::make_pair(std::int64_t{0}, std::int64_t{0}));
        EXPECT_EQ(readFile(logPath()), "");
        program_.reset();
    }
}

// Where no session bus runs, the program starts none: the bus libraries that it links would
// launch one for the display, which would outlive the program.
TEST_F(WindowedProgramTest, LaunchesNoSessionBusWhereNoneRuns) {
    const std::string home = folder_ + "/home";
    ASSERT_TRUE(std::filesystem::create_directory(home));
    std::map<std::string, std::string> environment = x11OnlyEnvironment(x_.server->display());
    environment["HOME"] = home;
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kProgram, "--target", "field", "--store", storePath()},
        environment, logPath());
    ASSERT_TRUE(program_->isRunning()) << program_->failure();
    ASSERT_TRUE(eventually([this] { return x_.display->mappedWindowNamed("Glyphboard"); }, 30))
        << readFile(logPath());
    // The bus would have been launched as the window system started, before the window was
    // shown; the program may be ended before its loop runs.
    program_->terminate();
    // A launched bus leaves its address for the display in the home folder.
    EXPECT_FALSE(std::filesystem::exists(home + "/.dbus"));
    EXPECT_EQ(readFile(logPath()), "");
}

// A killed X server takes the window with it; the program saves what it can without it and
// ends with status 1 and one line that says why.
TEST_F(WindowedProgramTest, AKilledXServerLeavesTheStoreSaved) {
    startAndScroll();
    // The test's own connection goes first: Xlib would end the test with the server.
    x_.display.reset();
    x_.server->stop(SIGKILL);
    EXPECT_EQ(program_->waitForExit(30), 1);
    const auto position = savedScrollPosition();
    ASSERT_TRUE(position.has_value());
    EXPECT_NE(*position, std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_EQ(readFile(logPath()),
              "glyphboard: the connection to the X server was lost; saving the store\n");
}

}  // namespace
