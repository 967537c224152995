// The keyboard as the input method engine of a real IBus daemon, typing into real GTK and
// Qt applications: the panel, the daemon and the receivers share a session bus and an X
// server of the test's own, and each receiver writes its whole text to a file on every
// change.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"
#include "app/FavoriteKeyFrames.h"
#include "app/ProcessWaiting.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgram = GLYPHBOARD_PROGRAM;
// The receivers written for the test, beside it in the source tree.
const std::string kReceivers = GLYPHBOARD_SOURCE_RESOURCES "/../tests/app/receivers/";
// The system's own interpreter, which has the GTK and Qt bindings, whatever python is
// first on the path.
const std::string kPython = "/usr/bin/python3";
const std::string kStartingEngine = "xkb:us::eng";

const std::string kSun = "\u2600\uFE0E";
const std::vector<std::string> kFavorites = {"\u00AE", kSun, "\U0001F004", "http://"};

std::string quotedForShell(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs a command to its end and answers what it wrote on standard output, without the
// last newline.
std::string output(const std::string& command) {
    std::string text = commandOutput(command);
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// A receiver: the program and its options.
struct Receiver {
    const char* name;
    std::vector<std::string> command;
    const char* module;
    // How the panel is ended, which sets the starting engine back all the same.
    int signal;
};

const Receiver kGtkEntry = {
    "gtk",
    {"gtk_entry.py"},
    "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk",
    SIGTERM};
const Receiver kGtk4Entry = {
    "gtk4",
    {"gtk_entry.py", "--gtk", "4"},
    "import gi; gi.require_version('Gtk', '4.0'); from gi.repository import Gtk",
    SIGTERM};
const Receiver kQtLineEdit = {"qt", {"qt_line_edit.py"}, "import PyQt5.QtWidgets", SIGINT};

// Whether the receiver's Python binding is there.
bool canStart(const Receiver& receiver) {
    const std::string check =
        kPython + " -c " + quotedForShell(receiver.module) + " >/dev/null 2>&1";
    return std::system(check.c_str()) == 0;
}

class IBusTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* needed : {"Xvfb", "dbus-run-session", "ibus-daemon", "ibus", "xdotool"}) {
            if (!ChildProcess::onPath(needed)) {
                GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
            }
        }
        if (!std::filesystem::exists(kPython)) {
            GTEST_SKIP() << kPython << " is not installed (scripts/setup installs it)";
        }
        server_ = std::make_unique<XvfbServer>();
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server: " << server_->failure();
        }
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-ibus-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        x_ = std::make_unique<X11TestDisplay>(server_->display());
        ASSERT_TRUE(x_->isOpen());
        startSession();
        ASSERT_FALSE(HasFatalFailure());
        startDaemon();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        FavoriteKeyFrames::writeStore(folder_ + "/store.plist", kFavorites);
        readKeyFrames();
    }

    void TearDown() override {
        receiver_.reset();
        program_.reset();
        daemon_.reset();
        endSession();
        x_.reset();
        server_.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    // A session bus of the test's own, whose address the shell inside it tells; ending
    // the shell ends the bus.
    void startSession() {
        const std::string home = folder_ + "/home";
        const std::string runtime = folder_ + "/runtime";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        const std::string address = folder_ + "/bus";
        session_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                "dbus-run-session", "--", "sh", "-c",
                "echo $$ > " + folder_ + "/session.pid && echo \"$DBUS_SESSION_BUS_ADDRESS\" > " +
                    address + ".tmp && mv " + address + ".tmp " + address + " && exec sleep 600"},
            std::map<std::string, std::string>{}, folder_ + "/session.log");
        ASSERT_TRUE(session_->isRunning()) << session_->failure();
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(address); }, 10))
            << readFile(folder_ + "/session.log");
        std::string bus = readFile(address);
        while (!bus.empty() && bus.back() == '\n') {
            bus.pop_back();
        }
        environment_ = {{"DISPLAY", server_->display()},
                        {"HOME", home},
                        {"XDG_CONFIG_HOME", home + "/.config"},
                        {"XDG_CACHE_HOME", home + "/.cache"},
                        {"XDG_DATA_HOME", home + "/.local/share"},
                        {"XDG_RUNTIME_DIR", runtime},
                        {"DBUS_SESSION_BUS_ADDRESS", bus},
                        {"WAYLAND_DISPLAY", ""},
                        {"XDG_SESSION_TYPE", ""},
                        {"IBUS_ADDRESS", ""},
                        {"GTK_IM_MODULE", "ibus"},
                        {"QT_IM_MODULE", "ibus"},
                        {"XMODIFIERS", "@im=ibus"},
                        {"NO_AT_BRIDGE", "1"},
                        {"LC_ALL", "C.UTF-8"}};
    }

    // Ends the command that the session runs, the shell turned sleep; the session then
    // ends its bus and itself.
    void endSession() {
        if (!session_) {
            return;
        }
        const std::string pid = readFile(folder_ + "/session.pid");
        if (!pid.empty()) {
            ::kill(static_cast<pid_t>(std::stol(pid)), SIGTERM);
        }
        // No signal of its own: the session ends its bus before it exits.
        session_->terminate(5, 0);
        session_.reset();
    }

    // A command line run in the test's session.
    std::string inSession(const std::string& command) const {
        // The variables to unset come first: env reads no option after an assignment.
        std::string unset;
        std::string set;
        for (const auto& [name, value] : environment_) {
            if (value.empty()) {
                unset += " -u " + name;
            } else {
                // GCC 12 wrongly warns that putting a literal in front of a string may copy
                // overlapping memory; later releases of the compiler no longer do.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
                set += " " + quotedForShell(name + "=" + value);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
            }
        }
        return "env" + unset + set + " " + command + " 2>/dev/null";
    }

    std::string currentEngine() const {
        return output(inSession("ibus engine"));
    }

    // The path of the input context that has the focus in the daemon, as it says; empty
    // when it says nothing.
    std::string focusedContext() const {
        const std::string address = output(inSession("ibus address"));
        return output(inSession("gdbus call --address '" + address +
                                "' --dest org.freedesktop.IBus --object-path "
                                "/org/freedesktop/IBus --method "
                                "org.freedesktop.IBus.CurrentInputContext 2>/dev/null"));
    }

    void startDaemon() {
        daemon_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                     "--config=disable"},
            environment_, folder_ + "/daemon.log");
        ASSERT_TRUE(daemon_->isRunning()) << daemon_->failure();
        const bool answers = eventually(
            [&] {
                const std::string address = output(inSession("ibus address"));
                return !address.empty() && address != "(null)";
            },
            30);
        if (!answers) {
            GTEST_SKIP() << "the IBus daemon did not start here: "
                         << readFile(folder_ + "/daemon.log");
        }
        // Without an X display "ibus engine NAME" fails although it switches, so its status
        // is left and the engine is read back instead.
        [[maybe_unused]] const int switched =
            std::system(inSession("ibus engine " + kStartingEngine).c_str());
        ASSERT_TRUE(eventually([&] { return currentEngine() == kStartingEngine; }, 10));
    }

    // Where the keys lie in the keyboard, as the program lays them out headless on a copy
    // of the same store.
    void readKeyFrames() {
        std::string layout;
        frames_ = FavoriteKeyFrames::read(kProgram, folder_, layout);
        ASSERT_EQ(frames_.size(), kFavorites.size() + 2) << layout;
    }

    void startProgram() {
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", "focused", "--via", "ibus", "--store",
                                     folder_ + "/store.plist"},
            environment_, folder_ + "/glyphboard.log");
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        ASSERT_TRUE(eventually([&] { return currentEngine() == "glyphboard"; }, 30))
            << readFile(folder_ + "/glyphboard.log");
        ASSERT_TRUE(eventually([this] { return x_->mappedWindowNamed("Glyphboard"); }, 30));
        origin_ = x_->screenOrigin(*x_->mappedWindowNamed("Glyphboard"));
    }

    // Starts the receiver, gives it the focus, and types a key of the computer's keyboard
    // into it: the key passes through the engine, and once it arrived the receiver's input
    // context has the focus in the daemon.
    void startReceiver(const Receiver& receiver) {
        received_ = folder_ + "/" + receiver.name;
        std::filesystem::create_directories(received_);
        std::vector<std::string> command = {kPython, kReceivers + receiver.command.front(),
                                            received_};
        command.insert(command.end(), receiver.command.begin() + 1, receiver.command.end());
        receiver_ = std::make_unique<ChildProcess>(command, environment_, received_ + ".log");
        ASSERT_TRUE(receiver_->isRunning()) << receiver_->failure();
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(received_ + "/window"); }, 30))
            << readFile(received_ + ".log");
        window_ = std::stoul(readFile(received_ + "/window"));
        ASSERT_TRUE(eventually([&] { return x_->isViewable(window_); }, 30));
        const std::string contextBefore = focusedContext();
        x_->focus(window_);
        ASSERT_TRUE(eventually([&] { return readFile(received_ + "/focus") == "in\n"; }, 10));
        const std::string key = "xdotool key a";
        expected_ = "a";
        ASSERT_TRUE(eventually(
            [&] {
                if (readFile(received_ + "/text").empty()) {
                    // Whether the key arrived is what counts, read from the receiver.
                    [[maybe_unused]] const int sent = std::system(inSession(key).c_str());
                }
                return eventually([&] { return !readFile(received_ + "/text").empty(); }, 1);
            },
            10))
            << readFile(received_ + ".log");
        ASSERT_EQ(readFile(received_ + "/text"), expected_);
        // GTK 4 makes its input context while its window already takes keys, which it types
        // itself meanwhile: the key may have arrived before the daemon gave the context the
        // focus.
        ASSERT_TRUE(eventually(
            [&] {
                const std::string context = focusedContext();
                return !context.empty() && context != contextBefore;
            },
            10))
            << "the daemon's focused context stayed " << contextBefore;
    }

    void clickKey(const std::string& key) {
        const auto [x, y] = frames_.at(key).clickPoint();
        x_->click(origin_.first + x, origin_.second + y);
    }

    // Clicks the key and waits until the receiver holds the text.
    void click(const std::string& key, const std::string& text) {
        SCOPED_TRACE("key " + key);
        ASSERT_TRUE(frames_.count(key));
        expected_ = text;
        clickKey(key);
        const std::string path = received_ + "/text";
        EXPECT_TRUE(eventually([&] { return readFile(path) == expected_; }, 5));
        EXPECT_EQ(readFile(path), expected_);
    }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<X11TestDisplay> x_;
    std::unique_ptr<ChildProcess> session_;
    std::unique_ptr<ChildProcess> daemon_;
    std::unique_ptr<ChildProcess> program_;
    std::unique_ptr<ChildProcess> receiver_;
    std::map<std::string, std::string> environment_;
    std::string folder_;
    std::string received_;
    std::map<std::string, KeyFrame> frames_;
    std::pair<int, int> origin_;
    X11TestDisplay::WindowID window_ = 0;
    std::string expected_;
};

TEST_F(IBusTypingTest, CommitsEachKeysWholeTextIntoGtkAndQtAndGivesTheEngineBack) {
    const Receiver receivers[] = {kGtkEntry, kGtk4Entry, kQtLineEdit};
    int ran = 0;
    for (const Receiver& receiver : receivers) {
        SCOPED_TRACE(receiver.name);
        if (!canStart(receiver)) {
            std::cout << "[  SKIPPED ] the " << receiver.name
                      << " receiver cannot start: its Python binding is missing (scripts/setup "
                         "installs it)\n";
            continue;
        }
        ++ran;
        ASSERT_EQ(currentEngine(), kStartingEngine);
        startProgram();
        ASSERT_FALSE(HasFatalFailure());
        // Before any application has the focus, the daemon's placeholder context has it:
        // a key types nothing there, and the panel says so once.
        const std::string log = folder_ + "/glyphboard.log";
        const std::string nothing =
            "glyphboard: a key typed nothing: no application's text field has the focus\n";
        for (int click = 0; click < 2; ++click) {
            clickKey("\u00AE");
            EXPECT_TRUE(eventually([&] { return readFile(log) == nothing; }, 5));
        }
        startReceiver(receiver);
        ASSERT_FALSE(HasFatalFailure());
        const std::string typed = expected_;
        click("\u00AE", typed + "\u00AE");
        click(kSun, typed + "\u00AE" + kSun);
        click("\U0001F004", typed + "\u00AE" + kSun + "\U0001F004");
        click("http://", typed + "\u00AE" + kSun + "\U0001F004http://");
        click("backKey", typed + "\u00AE" + kSun + "\U0001F004http:/");
        click(kSun, typed + "\u00AE" + kSun + "\U0001F004http:/" + kSun);
        // A delete deletes what a person sees as one character: the symbol with its
        // variation selector.
        click("backKey", typed + "\u00AE" + kSun + "\U0001F004http:/");

        EXPECT_EQ(readFile(received_ + "/focus"), "in\n") << "the receiver lost the focus";
        EXPECT_EQ(x_->focusedWindow(), window_);
        EXPECT_EQ(program_->terminate(5, receiver.signal), 0);
        EXPECT_TRUE(eventually([&] { return currentEngine() == kStartingEngine; }, 5))
            << "the engine is " << currentEngine();
        EXPECT_EQ(readFile(log), nothing);
        program_.reset();
        receiver_.reset();
    }
    if (ran == 0) {
        GTEST_SKIP() << "neither receiver can start: python3-gi with gir1.2-gtk-3.0, or "
                        "python3-pyqt5, is missing (scripts/setup installs them)";
    }
}

// A daemon that starts again knows nothing of the engine: the panel registers it again and
// makes it the global engine again, and still gives the starting engine back at exit. The
// new engine's first focus does not say which context it is; the daemon is asked, and a
// receiver that kept the focus gets the next key.
TEST_F(IBusTypingTest, RegistersAgainWhenTheDaemonStartsAgain) {
    if (!canStart(kGtkEntry)) {
        GTEST_SKIP() << "the GTK receiver cannot start: python3-gi or gir1.2-gtk-3.0 is missing "
                        "(scripts/setup installs them)";
    }
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    startReceiver(kGtkEntry);
    ASSERT_FALSE(HasFatalFailure());
    daemon_->terminate();
    daemon_.reset();
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                                 "--config=disable"},
        environment_, folder_ + "/daemon-again.log");
    ASSERT_TRUE(daemon_->isRunning()) << daemon_->failure();
    EXPECT_TRUE(eventually([&] { return currentEngine() == "glyphboard"; }, 30))
        << readFile(folder_ + "/glyphboard.log");
    // The receiver's toolkit connects to the new daemon by itself; the key is clicked again
    // until its new input context has the focus there.
    const std::string typed = expected_ + "\u00AE";
    EXPECT_TRUE(eventually(
        [&] {
            clickKey("\u00AE");
            return eventually([&] { return readFile(received_ + "/text") == typed; }, 1);
        },
        10))
        << readFile(received_ + "/text");
    EXPECT_EQ(readFile(received_ + "/focus"), "in\n");
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_TRUE(eventually([&] { return currentEngine() == kStartingEngine; }, 5))
        << "the engine is " << currentEngine();
}

// A panel that is killed cannot give the person's engine back, and the daemon is left with
// none; the next start finds the engine in the record that the first left, and gives it back
// when it ends.
TEST_F(IBusTypingTest, AStartAfterAKilledPanelGivesThePersonsEngineBack) {
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(program_->terminate(5, SIGKILL), std::nullopt);
    ASSERT_TRUE(eventually([&] { return currentEngine() != "glyphboard"; }, 10));
    ASSERT_NE(currentEngine(), kStartingEngine);
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_TRUE(eventually([&] { return currentEngine() == kStartingEngine; }, 5))
        << "the engine is " << currentEngine()
        << "; the panel said: " << readFile(folder_ + "/glyphboard.log");
    // The record goes once the engine is back.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/runtime/glyphboard/input-method-engine"));
}

// The search takes its query from the computer's keyboard while the panel borrows the focus;
// the keys pass through the engine that the panel itself is, at once. A found key goes to the
// application that gets the focus back, and nothing of it anywhere else.
TEST_F(IBusTypingTest, TheSearchsQueryComesAtOnceAndTheFoundKeyGoesToTheApplication) {
    if (!canStart(kGtkEntry)) {
        GTEST_SKIP() << "the GTK receiver cannot start: python3-gi or gir1.2-gtk-3.0 is missing "
                        "(scripts/setup installs them)";
    }
    std::string layout;
    auto [catalogue, found] = FavoriteKeyFrames::readSearch(kProgram, folder_, "infinity", layout);
    ASSERT_TRUE(catalogue.count("allCharsKey") && catalogue.count("searchKey")) << layout;
    ASSERT_TRUE(found.count("\u221E")) << layout;
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    startReceiver(kGtkEntry);
    ASSERT_FALSE(HasFatalFailure());
    const std::string typed = expected_;
    const auto clickAt = [this](const KeyFrame& frame) {
        const auto [x, y] = frame.clickPoint();
        x_->click(origin_.first + x, origin_.second + y);
    };
    const auto search = [&](const std::string& query) {
        clickAt(catalogue["searchKey"]);
        ASSERT_TRUE(eventually([this] { return x_->focusedWindow() != window_; }, 5))
            << "the panel did not take the focus for the query";
        ASSERT_EQ(std::system(inSession("xdotool type --delay 30 " + query).c_str()), 0);
    };
    clickAt(catalogue["allCharsKey"]);
    ASSERT_TRUE(eventually([&] { return x_->focusedWindow() == window_; }, 5));
    // The slide to the catalogue takes 0.2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Escape leaves the search and gives the focus back at once.
    search("almost");
    ASSERT_EQ(std::system(inSession("xdotool key Escape").c_str()), 0);
    EXPECT_TRUE(eventually([&] { return x_->focusedWindow() == window_; }, 0.5));
    search("infinity");
    // The query's keys came at once: its last arrived with the command's end (before, each
    // waited for the engine in vain, a good part of a second). The found keys show within a
    // frame of it, which a loaded machine may make a few hundred milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    clickAt(found["\u221E"]);
    EXPECT_TRUE(eventually([&] { return readFile(received_ + "/text") == typed + "\u221E"; }, 5))
        << readFile(received_ + "/text");
    EXPECT_EQ(x_->focusedWindow(), window_);
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

// An engine that the person chooses while the panel is open stays when the panel ends, and
// a key clicked meanwhile says that the engine is not in use.
TEST_F(IBusTypingTest, KeepsAnEngineChosenWhileThePanelIsOpen) {
    const std::string chosen = "xkb:us:intl:eng";
    startProgram();
    ASSERT_FALSE(HasFatalFailure());
    // As at start, the status says nothing; the engine is read back.
    [[maybe_unused]] const int switched = std::system(inSession("ibus engine " + chosen).c_str());
    ASSERT_TRUE(eventually([&] { return currentEngine() == chosen; }, 10));
    const std::string log = folder_ + "/glyphboard.log";
    const std::string notInUse =
        "glyphboard: a key typed nothing: the input method daemon is not using the glyphboard "
        "engine now\n";
    clickKey("\u00AE");
    EXPECT_TRUE(eventually([&] { return readFile(log) == notInUse; }, 5)) << readFile(log);
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_TRUE(eventually([&] { return currentEngine() == chosen; }, 5))
        << "the engine is " << currentEngine();
    EXPECT_EQ(readFile(log), notInUse);
}

}  // namespace
