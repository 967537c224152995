// The keyboard as a panel that types into the focused application, against a real X
// server and a real terminal, which writes every byte it receives to a file; and, under a
// real window manager, into a terminal, a GTK entry and a Qt editor of the system.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"
#include "app/ClipboardManagerStandIn.h"
#include "app/FavoriteKeyFrames.h"
#include "app/FocusedTargetFixture.h"
#include "app/ProcessWaiting.h"
#include "app/TypingDisplayProbe.h"
#include "app/X11OnlyEnvironment.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST_F(FocusedTargetTest, TypesEveryKeyIntoTheFocusedTerminalAndGivesTheKeycodesBack) {
    spare_ = leaveFewSpareKeycodes();
    startProgramAndTerminal();
    EXPECT_EQ(x_->inputModel(panel_), X11TestDisplay::InputModel::GloballyActive);

    const std::string& sun = kSun;
    const std::string& greek = kGreek;
    {
        SCOPED_TRACE("plain");
        click("\u00AE", "\u00AE");
        click(sun, sun);
        click("\U0001F004", "\U0001F004");
        click(".com", ".com");
        click("\u03C9", "\u03C9");
        click("\u03C9", "\u03C9");
        click(greek, greek);
        // The terminal sends DEL for BackSpace.
        click("backKey", "\x7F");
    }
    {
        SCOPED_TRACE("Shift held");
        x_->setShiftHeld(true);
        click("\u00AE", "\u00AE");
        click(".com", ".com");
        x_->setShiftHeld(false);
    }
    {
        SCOPED_TRACE("second group");
        const std::string layout = "setxkbmap -display " + server_->display() + " -layout us,ru";
        ASSERT_EQ(std::system(layout.c_str()), 0);
        x_->lockGroup(1);
        spare_ = leaveFewSpareKeycodes();
        click(".com", ".com");
        click("\u03C9", "\u03C9");
        click(greek, greek);
    }
    EXPECT_FALSE(spareKeycodesAreEmpty());
    EXPECT_TRUE(eventually([this] { return spareKeycodesAreEmpty(); }, 15))
        << "the spare keycodes still carry keysyms after the idle time";

    // Ended right after a key, by SIGTERM or SIGINT, the program still gives its keycodes
    // back; a new panel leaves the focus on the terminal.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        if (!program_) {
            startProgram();
            EXPECT_EQ(x_->focusedWindow(), terminalWindow_);
        }
        click(greek, greek);
        EXPECT_EQ(program_->terminate(5, signal), 0);
        EXPECT_TRUE(spareKeycodesAreEmpty());
        EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
        program_.reset();
    }
}

// Another program changes the keymap right before a click, without a pause: it moves a
// character of the keymap to another key, puts another on the key it had, and takes a
// keycode that the panel lent. Each click still types its own character.
TEST_F(FocusedTargetTest, TypesTheRightCharacterRightAfterAnotherProgramChangedTheKeymap) {
    const std::vector<unsigned> empty = x_->keycodesWithoutKeysyms();
    ASSERT_GT(empty.size(), 2 + kSpareKeycodes);
    const unsigned first = empty[empty.size() - 1];
    const unsigned second = empty[empty.size() - 2];
    constexpr unsigned long kRegistered = 0xAE;
    constexpr unsigned long kLetterX = 'x';
    startProgramAndTerminal();
    struct Step {
        const char* name;
        std::vector<std::pair<unsigned, unsigned long>> changes;
    };
    const Step steps[] = {
        {"registered on a key of the keymap", {{first, kRegistered}}},
        {"registered moved to another key, x on the first",
         {{second, kRegistered}, {first, kLetterX}}},
        {"registered back, x on the second", {{first, kRegistered}, {second, kLetterX}}},
        {"registered gone from the keymap", {{first, 0}, {second, 0}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const auto& [keycode, keysym] : step.changes) {
            x_->setKeysym(keycode, keysym);
        }
        click("\u00AE", "\u00AE");
        click("\u03C9", "\u03C9");
    }
    // The keycode that carries omega for the panel is taken by another program: omega goes
    // on another.
    const std::vector<unsigned> spareNow = x_->keycodesWithoutKeysyms();
    for (unsigned keycode : empty) {
        if (std::find(spareNow.begin(), spareNow.end(), keycode) == spareNow.end() &&
            keycode != first && keycode != second) {
            x_->setKeysym(keycode, kLetterX);
        }
    }
    click("\u03C9", "\u03C9");
    click("\u00AE", "\u00AE");
}

// A receiver of the system that the panel types into, and how the test gets at what it
// received once the keys are done.
struct Receiver {
    const char* name;
    const char* program;
};

const Receiver kReceivers[] = {
    {"terminal", "xterm"},
    {"GTK entry", "zenity"},
    {"Qt editor", "featherpad"},
};

// Under a window manager that grabs its key bindings again at every keymap change, thirty
// clicks at ten a second each arrive once and in order, with one keymap change at most for
// a click that needs a character not lent yet and none for one lent already; and the text
// is the same with Caps Lock on or Shift held, which stay so.
TEST_F(FocusedTargetTest, TypesQuickClicksAndTheSameTextWhateverTheModifiersIntoEachReceiver) {
    if (!ChildProcess::onPath("openbox")) {
        GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
    }
    startWindowManager();
    startProgram();
    const std::vector<std::string> cycle = {kSun, "\u00AE", ".com", kSun, "\u03C9", "\U0001F004"};
    std::vector<std::string> keys;
    for (std::size_t index = 0; keys.size() < 30; ++index) {
        keys.push_back(cycle[index % cycle.size()]);
    }
    std::string stream;
    for (const std::string& key : keys) {
        stream += key;
    }
    for (const Receiver& receiver : kReceivers) {
        SCOPED_TRACE(receiver.name);
        if (!ChildProcess::onPath(receiver.program)) {
            std::cout << "[ SKIPPED  ] " << receiver.name << ": " << receiver.program
                      << " is not installed (scripts/setup installs it)\n";
            continue;
        }
        std::function<std::string()> receivedText;
        const std::string out = folder_ + "/" + receiver.program + ".out";
        if (std::string(receiver.program) == "xterm") {
            startTerminal();
            activate(terminalWindow_);
            receivedText = [this] { return readFile(folder_ + "/received"); };
        } else if (std::string(receiver.program) == "zenity") {
            // The entry prints its text when Return closes it.
            receiver_ = std::make_unique<ChildProcess>(
                std::vector<std::string>{
                    "sh", "-c", "exec zenity --entry --title=GtkReceiver 2>/dev/null >" + out},
                desktopEnvironment(), folder_ + "/zenity.log");
            receivedText = [this, out] {
                const std::string command = "DISPLAY=" + server_->display() + " xdotool key Return";
                EXPECT_EQ(std::system(command.c_str()), 0);
                EXPECT_TRUE(eventually([&] { return !readFile(out).empty(); }, 10));
                return readFile(out);
            };
        } else {
            // The editor saves its text with Ctrl+S.
            std::ofstream(out).flush();
            receiver_ =
                std::make_unique<ChildProcess>(std::vector<std::string>{receiver.program, out},
                                               desktopEnvironment(), folder_ + "/featherpad.log");
            receivedText = [this, out] {
                const std::string command = "DISPLAY=" + server_->display() + " xdotool key ctrl+s";
                EXPECT_EQ(std::system(command.c_str()), 0);
                EXPECT_TRUE(eventually([&] { return !readFile(out).empty(); }, 10));
                return readFile(out);
            };
        }
        if (receiver_) {
            // The editor's window is named after its file.
            const std::string title = std::string(receiver.program) == "zenity"
                                          ? "GtkReceiver"
                                          : std::string(receiver.program) + ".out";
            ASSERT_TRUE(eventually([&] { return probe_->viewableWindowNamed(title); }, 30))
                << readFile(folder_ + "/" + receiver.program + ".log");
            activate(*probe_->viewableWindowNamed(title));
            // The application is ready for keys a moment after its window shows.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }

        // What has arrived so far, where the receiver lets it be read while it runs (the
        // terminal); elsewhere a short wait stands for it.
        std::string sent;
        const auto waitForKeys = [&](const std::string& adds) {
            sent += adds;
            if (std::string(receiver.program) != "xterm") {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return;
            }
            EXPECT_TRUE(eventually([&] { return readFile(folder_ + "/received") == sent; }, 10))
                << readFile(folder_ + "/received");
        };

        // The spare keycodes are lent for good while typing goes on: a click needs a keymap
        // change only for a character not lent before ("\u00E4" of the address once).
        // Key events from the test's own device first, so that the server has already
        // told every client of its keymap when it switched to that device.
        x_->setShiftHeld(true);
        x_->setShiftHeld(false);
        probe_->takeKeymapChanges();
        probe_->takeCoreKeymapNotices();
        std::set<std::string> lent;
        int allowed = 1;
        for (const std::string& key : keys) {
            if (key != ".com" && lent.insert(key).second) {
                ++allowed;
            }
        }
        clickQuickly(keys);
        waitForKeys(stream);
        // Every client of the core protocol hears of each of those changes once, the two
        // characters of one key lent in one change included.
        const int notices = probe_->takeCoreKeymapNotices();
        EXPECT_LE(notices, allowed - 1)
            << "notices of keymap changes for " << keys.size() << " clicks";

        probe_->setCapsLock(true);
        clickQuickly({kAddress});
        waitForKeys(kAddress);
        EXPECT_EQ(probe_->lockedModifiers() & TypingDisplayProbe::kLockMask,
                  TypingDisplayProbe::kLockMask);
        probe_->setCapsLock(false);
        x_->setShiftHeld(true);
        clickQuickly({kAddress});
        waitForKeys(kAddress);
        EXPECT_EQ(probe_->heldModifiers() & TypingDisplayProbe::kShiftMask,
                  TypingDisplayProbe::kShiftMask);
        x_->setShiftHeld(false);

        const std::string expected = stream + kAddress + kAddress;
        std::string text;
        EXPECT_TRUE(eventually(
            [&] {
                text = receivedText();
                return text.size() >= expected.size();
            },
            10));
        // The entry ends its text with a line end, as may the editor its file.
        if (text.size() == expected.size() + 1 && text.back() == '\n') {
            text.pop_back();
        }
        EXPECT_EQ(text, expected);
        const int changes = probe_->takeKeymapChanges();
        std::cout << "[   INFO   ] " << receiver.name << ": " << changes
                  << " keymap changes for 32 clicks (at most " << allowed << ")\n";
        EXPECT_LE(changes, allowed);
        terminal_.reset();
        receiver_.reset();
    }
}

// A panel killed after it lent keycodes leaves them lent; the next start gives them back,
// so that the keymap is as it was before the first, but leaves alone those that a running
// panel lends.
// The search's query comes from the computer's keyboard: the panel borrows the focus while
// it is typed and gives it back to the terminal before a found key types there.
TEST_F(FocusedTargetTest, TheSearchBorrowsTheFocusForItsQueryAndGivesItBackBeforeTyping) {
    if (!ChildProcess::onPath("xdotool")) {
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    }
    // Where the magnifier is beside the catalogue, and the found key once the query is in.
    std::string layout;
    auto [catalogue, found] = FavoriteKeyFrames::readSearch(kProgram, folder_, "almost", layout);
    ASSERT_TRUE(catalogue.count("allCharsKey") && catalogue.count("searchKey")) << layout;
    ASSERT_TRUE(found.count("\u2248")) << layout;
    startProgramAndTerminal();

    auto clickAt = [this](const KeyFrame& frame) {
        const auto [x, y] = frame.clickPoint();
        x_->click(origin_.first + x, origin_.second + y);
    };
    clickAt(catalogue["allCharsKey"]);
    // The slide to the catalogue takes 0.2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(x_->focusedWindow(), terminalWindow_);
    clickAt(catalogue["searchKey"]);
    ASSERT_TRUE(eventually([this] { return x_->focusedWindow() != terminalWindow_; }, 5))
        << "the panel did not take the focus for the query";

    const std::string type = "DISPLAY=" + server_->display() + " xdotool type --delay 30 almost";
    ASSERT_EQ(std::system(type.c_str()), 0);
    // The panel finds the keys within a frame of the last letter.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expected_ = "\u2248";
    clickAt(found["\u2248"]);
    const std::string received = folder_ + "/received";
    EXPECT_TRUE(eventually([&] { return readFile(received).size() >= expected_.size(); }, 5));
    EXPECT_EQ(readFile(received), expected_);
    EXPECT_EQ(x_->focusedWindow(), terminalWindow_);
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

TEST_F(FocusedTargetTest, ANewStartGivesBackTheKeycodesThatAKilledPanelLent) {
    const std::string before = probe_->keymapDump();
    startProgramAndTerminal();
    click(kSun, kSun);
    click("\u03C9", "\u03C9");
    const std::string lent = probe_->keymapDump();
    EXPECT_NE(lent, before);
    EXPECT_EQ(probe_->lentRecord().size(), 9u);

    // A second panel while the first runs takes none of its keycodes. It is a keyboard of
    // another runtime folder, so that it does not just show the first.
    std::filesystem::create_directories(folder_ + "/second-runtime");
    std::filesystem::permissions(folder_ + "/second-runtime", std::filesystem::perms::owner_all);
    std::map<std::string, std::string> secondEnvironment = x11OnlyEnvironment(server_->display());
    secondEnvironment["XDG_RUNTIME_DIR"] = folder_ + "/second-runtime";
    auto second = std::make_unique<ChildProcess>(
        std::vector<std::string>{kProgram, "--target", "focused", "--store",
                                 folder_ + "/store.plist"},
        secondEnvironment, folder_ + "/second.log");
    ASSERT_TRUE(second->isRunning());
    // Its start, where it reclaims what it may, is over well within this.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(probe_->keymapDump(), lent);
    EXPECT_EQ(second->terminate(), 0);
    second.reset();

    program_->terminate(5, SIGKILL);
    program_.reset();
    EXPECT_EQ(probe_->keymapDump(), lent) << "the killed panel's keycodes are still lent";
    startProgram();
    EXPECT_TRUE(eventually([&] { return probe_->keymapDump() == before; }, 10));
    EXPECT_TRUE(probe_->lentRecord().empty());
    click(kSun, kSun);
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(probe_->keymapDump(), before);
}

// On a desktop of 192 dots to the inch the panel opens at twice the keyboard's size, and
// its keys type where they are drawn; it zooms to fill its window when that is resized,
// down to its smallest, where the keyboard keeps its layout and says nothing.
TEST_F(FocusedTargetTest, OpensAtTheDesktopsScaleAndTypesWhereTheZoomedKeysLie) {
    for (const char* needed : {"xrdb", "xdotool"}) {
        if (!ChildProcess::onPath(needed)) {
            GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
        }
    }
    const std::string resources =
        "echo 'Xft.dpi: 192' | xrdb -display " + server_->display() + " -merge";
    ASSERT_EQ(std::system(resources.c_str()), 0);
    // A panel the person resizes floats.
    startProgramAndTerminal({"--place", "floating"});
    EXPECT_EQ(x_->size(panel_), std::make_pair(750, 520));
    zoom_ = 2;
    click(kSun, kSun);
    click(".com", ".com");
    struct Case {
        const char* name;
        int width;
        int height;
        double zoom;
        // Where the window goes, clear of the terminal in the screen's corner, or none.
        std::optional<std::pair<int, int>> place;
    };
    const Case cases[] = {
        {"half as large again", 1125, 780, 3, std::nullopt},
        {"the smallest", 375, 260, 1, std::make_pair(200, 210)},
        // Where no window manager keeps the smallest size, the keyboard is only drawn
        // smaller: its layout, which would overprint its index strip and grid at this
        // size, stays as it is.
        {"smaller than the smallest", 150, 104, 0.4, std::make_pair(200, 210)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string resize = "DISPLAY=" + server_->display() + " xdotool windowsize " +
                                   std::to_string(panel_) + " " + std::to_string(c.width) + " " +
                                   std::to_string(c.height);
        ASSERT_EQ(std::system(resize.c_str()), 0);
        ASSERT_TRUE(
            eventually([&] { return x_->size(panel_) == std::make_pair(c.width, c.height); }, 10));
        if (c.place) {
            const std::string move = "DISPLAY=" + server_->display() + " xdotool windowmove " +
                                     std::to_string(panel_) + " " + std::to_string(c.place->first) +
                                     " " + std::to_string(c.place->second);
            ASSERT_EQ(std::system(move.c_str()), 0);
            ASSERT_TRUE(eventually([&] { return x_->screenOrigin(panel_) == *c.place; }, 10));
            origin_ = *c.place;
        }
        // The program takes the new size with its next frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        zoom_ = c.zoom;
        if (c.zoom >= 1) {
            click(kSun, kSun);
            click("\u03C9", "\u03C9");
            click(".com", ".com");
        }
    }
    EXPECT_EQ(program_->terminate(), 0);
    // Nothing was laid out anew at the smallest size, so nothing was squeezed to overprint.
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

// glyphboard --toggle hides the panel that runs and shows it again, and starts one when none
// runs; a plain start shows the one that runs instead of opening a second, and one whose
// panel was killed takes its place.
TEST_F(FocusedTargetTest, ToggleHidesAndShowsTheRunningPanelAndAStartShowsIt) {
    const std::map<std::string, std::string> environment = x11OnlyEnvironment(server_->display());
    const std::vector<std::string> start = {kProgram, "--target", "focused", "--store",
                                            folder_ + "/store.plist"};
    std::vector<std::string> toggle = start;
    toggle.push_back("--toggle");
    program_ = std::make_unique<ChildProcess>(toggle, environment, folder_ + "/glyphboard.log");
    ASSERT_TRUE(eventually([this] { return probe_->viewableWindowNamed("Glyphboard"); }, 30));
    panel_ = *probe_->viewableWindowNamed("Glyphboard");
    // Headless runs go their own way while the panel runs.
    readKeyFrames();
    // The globe key takes the panel off the screen, and a toggle brings it back.
    const auto [globeX, globeY] = frames_["globeKey"].clickPoint();
    origin_ = x_->screenOrigin(panel_);
    x_->click(origin_.first + globeX, origin_.second + globeY);
    EXPECT_TRUE(eventually([&] { return !x_->isViewable(panel_); }, 10));
    EXPECT_EQ(ChildProcess(toggle, environment, folder_ + "/other.log").waitForExit(10), 0);
    EXPECT_TRUE(eventually([&] { return x_->isViewable(panel_); }, 10));

    const auto runToEnd = [&](const std::vector<std::string>& arguments) {
        ChildProcess other(arguments, environment, folder_ + "/other.log");
        return other.waitForExit(10);
    };
    struct Step {
        const char* name;
        std::vector<std::string> arguments;
        bool shown;
    };
    const Step steps[] = {
        {"toggled away", toggle, false},
        {"toggled back", toggle, true},
        {"toggled away again", {kProgram, "--toggle"}, false},
        {"started again", start, true},
        {"started while shown", start, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(runToEnd(step.arguments), 0) << readFile(folder_ + "/other.log");
        EXPECT_TRUE(eventually([&] { return x_->isViewable(panel_) == step.shown; }, 10));
        EXPECT_TRUE(program_->waitForExit(0) == std::nullopt) << "the panel ended";
    }
    EXPECT_EQ(readFile(folder_ + "/other.log"),
              "glyphboard: the keyboard runs already on this display; it is shown\n");

    // The panel's socket outlives a kill; the next toggle finds nothing there and starts.
    program_->terminate(5, SIGKILL);
    program_.reset();
    program_ = std::make_unique<ChildProcess>(toggle, environment, folder_ + "/glyphboard.log");
    ASSERT_TRUE(eventually([this] { return probe_->viewableWindowNamed("Glyphboard"); }, 30))
        << readFile(folder_ + "/glyphboard.log");
    EXPECT_EQ(program_->waitForExit(0), std::nullopt);
    EXPECT_EQ(runToEnd(toggle), 0);
    EXPECT_TRUE(eventually([&] { return !probe_->viewableWindowNamed("Glyphboard"); }, 10));
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

// Where keys cannot go to the focused window, the window shows the field, and one line
// says why.
TEST(FocusedTargetFallback, ShowsTheFieldAndSaysWhyOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> serverArguments;
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        std::string line;
        // Whether the window opens with the field above the keyboard.
        bool window;
    };
    const std::string prefix = "glyphboard: typing into the field, not the focused window: ";
    const std::string waylandWithoutIBus =
        "in this Wayland session the Wayland display \"wayland-test\" cannot be found: "
        "XDG_RUNTIME_DIR is not set, and no input method daemon (ibus-daemon) answers on this "
        "session\n";
    const Case cases[] = {
        // Without a display there is no window for the field either.
        {"no display",
         {},
         {{"DISPLAY", ""}},
         {},
         prefix + "no X11 or Wayland session (DISPLAY and WAYLAND_DISPLAY are not set)\n" +
             "glyphboard: cannot open a window: cannot connect to the X server (DISPLAY is not "
             "set)\n",
         false},
        {"Wayland",
         {},
         {{"WAYLAND_DISPLAY", "wayland-test"}},
         {"--target", "focused"},
         prefix + waylandWithoutIBus,
         false},
        {"no XTEST",
         {"-extension", "XTEST"},
         {},
         {},
         prefix + "the X server has no XTEST extension\n",
         true},
    };
    if (!ChildProcess::onPath("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    }
    std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-fallback-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XvfbServer server(c.serverArguments);
        ASSERT_TRUE(server.isRunning()) << server.failure();
        std::map<std::string, std::string> environment = {{"DISPLAY", server.display()},
                                                          {"WAYLAND_DISPLAY", ""},
                                                          {"XDG_SESSION_TYPE", ""},
                                                          {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                          {"XDG_RUNTIME_DIR", ""}};
        for (const auto& [name, value] : c.environment) {
            environment[name] = value;
        }
        std::vector<std::string> arguments = {kProgram, "--store", folder + "/store.plist"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const std::string log = folder + "/glyphboard.log";
        ChildProcess program(arguments, environment, log);
        ASSERT_TRUE(program.isRunning()) << program.failure();
        // Every line the case expects, as a program without a window ends after saying so.
        const auto lines = [](const std::string& text) {
            return std::count(text.begin(), text.end(), '\n');
        };
        EXPECT_TRUE(eventually([&] { return lines(readFile(log)) >= lines(c.line); }, 30));
        if (c.window) {
            // A window of the field's 44 points above the keyboard's 260.
            X11TestDisplay x(server.display());
            EXPECT_TRUE(eventually([&] { return x.mappedWindowNamed("Glyphboard"); }, 30));
            if (const auto window = x.mappedWindowNamed("Glyphboard")) {
                EXPECT_EQ(x.size(*window), std::make_pair(375, 304));
            }
        }
        program.terminate();
        EXPECT_EQ(readFile(log), c.line);
    }
    std::filesystem::remove_all(folder);
}

// The clipboard target on an X server of its own, with a keyboard that opens on the
// favourites.
class ClipboardTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ChildProcess::onPath("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
        }
        server_ = std::make_unique<XvfbServer>();
        ASSERT_TRUE(server_->isRunning()) << server_->failure();
        std::string pattern =
            std::filesystem::temp_directory_path() / "glyphboard-clipboard-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        FavoriteKeyFrames::writeStore(folder_ + "/store.plist", kFavorites);
    }

    void TearDown() override {
        program_.reset();
        x_.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    void startProgram() {
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", "clipboard", "--store",
                                     folder_ + "/store.plist"},
            x11OnlyEnvironment(server_->display()), log());
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        x_ = std::make_unique<X11TestDisplay>(server_->display());
        ASSERT_TRUE(eventually([this] { return x_->mappedWindowNamed("Glyphboard"); }, 30));
        origin_ = x_->screenOrigin(*x_->mappedWindowNamed("Glyphboard"));
        std::string layout;
        frames_ = FavoriteKeyFrames::read(kProgram, folder_, layout);
        ASSERT_TRUE(frames_.count("\u00AE") && frames_.count(".com")) << layout;
    }

    // The keys lie below the field's 44 points.
    void clickKey(const std::string& key) {
        const auto [keyX, keyY] = frames_.at(key).clickPoint();
        x_->click(origin_.first + keyX, origin_.second + 44 + keyY);
    }

    std::string log() const { return folder_ + "/glyphboard.log"; }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<ChildProcess> program_;
    std::unique_ptr<X11TestDisplay> x_;
    std::string folder_;
    std::pair<int, int> origin_;
    std::map<std::string, KeyFrame> frames_;
};

// With the clipboard target, the field's whole text is on the clipboard after each key.
TEST_F(ClipboardTargetTest, KeepsTheFieldsWholeTextOnTheClipboard) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    clickKey("\u00AE");
    EXPECT_TRUE(eventually([&] { return x_->clipboardText() == "\u00AE"; }, 10));
    clickKey(".com");
    EXPECT_TRUE(eventually([&] { return x_->clipboardText() == "\u00AE.com"; }, 10));
    // Without a clipboard manager the text goes with the program, which says so.
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(readFile(log()),
              "glyphboard: no clipboard manager runs to keep the clipboard's text; it goes "
              "with the keyboard\n");
    EXPECT_EQ(x_->clipboardText(), std::nullopt);
}

// Where a clipboard manager runs, it keeps the field's text when the program ends.
TEST_F(ClipboardTargetTest, HandsTheTextToTheClipboardManagerAtExit) {
    const ClipboardManagerStandIn manager(server_->display());
    ASSERT_TRUE(manager.isRunning());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    clickKey(".com");
    ASSERT_TRUE(eventually([&] { return x_->clipboardText() == ".com"; }, 10));
    EXPECT_EQ(manager.saved(), std::nullopt);
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(manager.saved(), ".com");
    EXPECT_EQ(x_->clipboardText(), ".com");
    EXPECT_EQ(readFile(log()), "");
}

}  // namespace
