#pragma once

// The fixture of the tests of the panel on an X server of the test's own: the program as a
// panel that types with XTEST, a real terminal that writes every byte it receives to a
// file, and, for some, a real window manager and the system's applications as receivers.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ChildProcess.h"
#include "app/FavoriteKeyFrames.h"
#include "app/ProcessWaiting.h"
#include "app/TypingDisplayProbe.h"
#include "app/X11OnlyEnvironment.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/XvfbServer.h"

inline const std::string kProgram = GLYPHBOARD_PROGRAM;
// The favourites that the keyboard shows, one key each. The Greek one has more distinct
// characters than the spare keycodes that the test leaves; the last has letters, one of
// them missing from the keymap, for Caps Lock and Shift.
inline const std::string kSun = "\u2600\uFE0E";
inline const std::string kGreek = "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6";
inline const std::string kAddress = "http://a\u00E4";
inline const std::vector<std::string> kFavorites = {"\u00AE", kSun,   "\U0001F004", ".com",
                                                    "\u03C9", kGreek, kAddress};
inline constexpr std::size_t kSpareKeycodes = 3;

class FocusedTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* needed : {"Xvfb", "xterm", "setxkbmap"}) {
            if (!ChildProcess::onPath(needed)) {
                GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
            }
        }
        server_ = std::make_unique<XvfbServer>(serverArguments_);
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server: " << server_->failure();
        }
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-focused-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        x_ = std::make_unique<X11TestDisplay>(server_->display());
        ASSERT_TRUE(x_->isOpen());
        probe_ = std::make_unique<TypingDisplayProbe>(server_->display());
        ASSERT_TRUE(probe_->isOpen());
        FavoriteKeyFrames::writeStore(folder_ + "/store.plist", kFavorites);
        readKeyFrames();
    }

    void TearDown() override {
        receiver_.reset();
        terminal_.reset();
        program_.reset();
        windowManager_.reset();
        probe_.reset();
        x_.reset();
        server_.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    void readKeyFrames() {
        std::string layout;
        frames_ = FavoriteKeyFrames::read(kProgram + layoutOptions_, folder_, layout);
        ASSERT_EQ(frames_.size(), kFavorites.size() + 2) << layout;
    }

    // Leaves only a few keycodes without keysyms, so that the pool runs short.
    std::vector<unsigned> leaveFewSpareKeycodes() {
        std::vector<unsigned> empty = x_->keycodesWithoutKeysyms();
        EXPECT_GT(empty.size(), kSpareKeycodes);
        const std::vector<unsigned> occupied(empty.begin() + kSpareKeycodes, empty.end());
        x_->occupyKeycodes(occupied);
        empty.resize(kSpareKeycodes);
        return empty;
    }

    bool spareKeycodesAreEmpty() const {
        const std::vector<unsigned> empty = x_->keycodesWithoutKeysyms();
        for (unsigned keycode : spare_) {
            if (std::find(empty.begin(), empty.end(), keycode) == empty.end()) {
                return false;
            }
        }
        return true;
    }

    void startProgramAndTerminal(const std::vector<std::string>& more = {}) {
        startProgram(more);
        startTerminal();
    }

    // The panel, with more options than where it types, if any.
    void startProgram(const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments = {kProgram, "--target", "focused", "--store",
                                              folder_ + "/store.plist"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        program_ = std::make_unique<ChildProcess>(arguments, x11OnlyEnvironment(server_->display()),
                                                  folder_ + "/glyphboard.log");
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        // A window manager puts the panel in a frame of its own.
        ASSERT_TRUE(eventually([this] { return probe_->viewableWindowNamed("Glyphboard"); }, 30))
            << readFile(folder_ + "/glyphboard.log") << "\n"
            << program_->whatItDoes();
        panel_ = *probe_->viewableWindowNamed("Glyphboard");
        origin_ = x_->screenOrigin(panel_);
    }

    void startTerminal() {
        // The terminal, away from the panel, passes every byte to the file unchanged, and
        // encodes what it receives in UTF-8 whatever the test's locale.
        const std::string received = folder_ + "/received";
        const std::string script = "stty raw -echo; echo $WINDOWID > " + folder_ +
                                   "/window.tmp && mv " + folder_ + "/window.tmp " + folder_ +
                                   "/window; exec cat > " + received;
        terminal_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"xterm", "-u8", "-geometry", "30x4+0+0", "-e", "sh", "-c",
                                     script},
            std::map<std::string, std::string>{{"DISPLAY", server_->display()},
                                               {"LC_ALL", "C.UTF-8"}},
            folder_ + "/xterm.log");
        ASSERT_TRUE(terminal_->isRunning()) << terminal_->failure();
        ASSERT_TRUE(eventually([this] { return std::filesystem::exists(folder_ + "/window"); }, 30))
            << readFile(folder_ + "/xterm.log");
        terminalWindow_ = std::stoul(readFile(folder_ + "/window"));
        // The terminal may run its shell before its window is on the screen.
        ASSERT_TRUE(eventually([this] { return x_->isViewable(terminalWindow_); }, 30));
        x_->focus(terminalWindow_);
    }

    // Clicks the key and waits until the terminal received what it should; the focus stays
    // on the terminal.
    void click(const std::string& key, const std::string& adds) {
        SCOPED_TRACE("key " + key);
        ASSERT_TRUE(frames_.count(key));
        const auto [x, y] = frames_[key].clickPoint();
        expected_ += adds;
        // The window shows the keyboard's points at its zoom.
        x_->click(origin_.first + static_cast<int>(x * zoom_),
                  origin_.second + static_cast<int>(y * zoom_));
        const std::string received = folder_ + "/received";
        EXPECT_TRUE(eventually([&] { return readFile(received).size() >= expected_.size(); }, 5))
            << readFile(folder_ + "/glyphboard.log") << "\n"
            << program_->whatItDoes();
        EXPECT_EQ(readFile(received), expected_);
        EXPECT_EQ(x_->focusedWindow(), terminalWindow_);
    }

    std::map<std::string, std::string> desktopEnvironment() const {
        return {{"DISPLAY", server_->display()},
                {"HOME", folder_ + "/home"},
                {"XDG_CONFIG_HOME", folder_ + "/home/.config"},
                {"WAYLAND_DISPLAY", ""},
                // A bus that is not there, so that no session bus is started for them and
                // left behind.
                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/no-bus"},
                {"NO_AT_BRIDGE", "1"},
                {"GDK_BACKEND", "x11"},
                {"QT_QPA_PLATFORM", "xcb"},
                {"LC_ALL", "C.UTF-8"}};
    }

    // A window manager with its usual key bindings, which it grabs again at every keymap
    // change.
    void startWindowManager() {
        std::filesystem::create_directories(folder_ + "/home/.config");
        windowManager_ =
            std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                           desktopEnvironment(), folder_ + "/openbox.log");
        ASSERT_TRUE(windowManager_->isRunning()) << windowManager_->failure();
        ASSERT_TRUE(eventually([this] { return probe_->windowManagerRuns(); }, 30))
            << readFile(folder_ + "/openbox.log");
    }

    // Gives the window the focus the way a desktop does, through the window manager.
    void activate(X11TestDisplay::WindowID window) {
        const std::string command = "DISPLAY=" + server_->display() +
                                    " xdotool windowactivate --sync " + std::to_string(window) +
                                    " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Clicks the keys one after another at ten a second, in one run of xdotool.
    void clickQuickly(const std::vector<std::string>& keys) {
        std::string command = "DISPLAY=" + server_->display() + " xdotool";
        for (const std::string& key : keys) {
            ASSERT_TRUE(frames_.count(key)) << key;
            const auto [x, y] = frames_[key].clickPoint();
            command += " mousemove " + std::to_string(origin_.first + x) + " " +
                       std::to_string(origin_.second + y) + " click 1 sleep 0.1";
        }
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // The X server's further arguments (another screen size), and the options of the
    // keyboard's layout that the panel has on that screen, which the fixture of such a test
    // sets.
    std::vector<std::string> serverArguments_;
    std::string layoutOptions_;
    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<X11TestDisplay> x_;
    std::unique_ptr<TypingDisplayProbe> probe_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::unique_ptr<ChildProcess> program_;
    std::unique_ptr<ChildProcess> terminal_;
    std::unique_ptr<ChildProcess> receiver_;
    std::string folder_;
    std::map<std::string, KeyFrame> frames_;
    std::vector<unsigned> spare_;
    X11TestDisplay::WindowID panel_ = 0;
    X11TestDisplay::WindowID terminalWindow_ = 0;
    std::pair<int, int> origin_;
    // Pixels of the window per point of the keyboard.
    double zoom_ = 1;
    std::string expected_;
};
