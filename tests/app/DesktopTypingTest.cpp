// The panel on the desktops people run, as a person uses it: a headless GNOME Shell or KWin
// of the test's own, real GTK and Qt entries on its Wayland display and through Xwayland,
// the panel's X11 window through Xwayland, and clicks through the compositor's own input
// path, which decides where the keyboard focus goes as it does for a person's mouse. The
// keys reach the entries through the IBus daemon: the one GNOME Shell runs, which hands them
// to Wayland applications itself; on KWin, one that the toolkits' IBus modules talk to, as on
// a Plasma desktop that runs IBus.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/FavoriteKeyFrames.h"
#include "app/HeadlessDesktop.h"
#include "app/ProcessWaiting.h"

namespace {

const std::string kProgram = GLYPHBOARD_PROGRAM;
const std::string kReceivers = GLYPHBOARD_SOURCE_RESOURCES "/../tests/app/receivers/";
const std::string kPython = "/usr/bin/python3";
const std::string kReceiverTitle = "Receiver";
// The sessions' one virtual screen.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

const std::string kSun = "\u2600\uFE0E";

// A receiver: its program and options, and the variables it runs with.
struct Receiver {
    const char* name;
    std::vector<std::string> command;
    std::map<std::string, std::string> environment;
};

const Receiver kGtk3Wayland = {
    "GTK 3 on Wayland", {"gtk_entry.py", "--gtk", "3"}, {{"GDK_BACKEND", "wayland"}}};
const Receiver kGtk4Wayland = {
    "GTK 4 on Wayland", {"gtk_entry.py", "--gtk", "4"}, {{"GDK_BACKEND", "wayland"}}};
const Receiver kGtk3X11 = {
    "GTK 3 on X11", {"gtk_entry.py", "--gtk", "3"}, {{"GDK_BACKEND", "x11"}}};
const Receiver kQtX11 = {"Qt 5 on X11", {"qt_line_edit.py"}, {{"QT_QPA_PLATFORM", "xcb"}}};
const std::vector<std::string> kFavorites = {"\u00AE", kSun, "\U0001F004", "http://"};

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

class DesktopTypingTest : public ::testing::TestWithParam<HeadlessDesktop::Kind> {
protected:
    void SetUp() override {
        desktop_ = std::make_unique<HeadlessDesktop>(GetParam());
        if (!desktop_->isRunning()) {
            GTEST_SKIP() << "no " << HeadlessDesktop::name(GetParam())
                         << " session: " << desktop_->failure();
        }
        folder_ = desktop_->folder();
        environment_ = desktop_->clientEnvironment();
        FavoriteKeyFrames::writeStore(folder_ + "/store.plist", kFavorites);
        std::string layout;
        frames_ = FavoriteKeyFrames::read(kProgram, folder_, layout);
        ASSERT_EQ(frames_.size(), kFavorites.size() + 2) << layout;
    }

    void TearDown() override {
        program_.reset();
        receiver_.reset();
        desktop_.reset();
    }

    std::string inSession(const std::string& command) const {
        std::string line = "env";
        for (const auto& [name, value] : environment_) {
            line += " '" + name + "=" + value + "'";
        }
        return trimmed(commandOutput(line + " " + command + " 2>/dev/null"));
    }

    std::string engine() const { return inSession("ibus engine"); }

    // A receiver, which the compositor gives the focus as it shows it.
    void startReceiver(const Receiver& receiver, const std::string& title = kReceiverTitle) {
        received_ = folder_ + "/" + std::to_string(++receivers_);
        std::filesystem::create_directories(received_);
        std::map<std::string, std::string> environment = environment_;
        environment.insert(receiver.environment.begin(), receiver.environment.end());
        std::vector<std::string> command = {kPython, kReceivers + receiver.command.front(),
                                            received_};
        command.insert(command.end(), receiver.command.begin() + 1, receiver.command.end());
        command.insert(command.end(), {"--title", title});
        receiver_ = std::make_unique<ChildProcess>(command, environment, received_ + ".log");
        ASSERT_TRUE(receiver_->isRunning()) << receiver_->failure();
        ASSERT_TRUE(eventually([&] { return readFile(received_ + "/focus") == "in\n"; }, 30))
            << readFile(received_ + ".log");
        ASSERT_EQ(desktop_->focusedWindow(), title);
    }

    // The panel, with no method asked for: on GNOME and KWin it types through IBus (neither
    // offers a virtual keyboard). It is shown once the compositor shows its window and the
    // daemon uses its engine.
    void startProgram(const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments = {kProgram, "--store", folder_ + "/store.plist"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        program_ =
            std::make_unique<ChildProcess>(arguments, environment_, folder_ + "/glyphboard.log");
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        ASSERT_TRUE(eventually([&] { return engine() == "glyphboard"; }, 30))
            << readFile(folder_ + "/glyphboard.log");
        ASSERT_TRUE(eventually([&] { return desktop_->windowArea("Glyphboard").has_value(); }, 30))
            << readFile(folder_ + "/glyphboard.log");
        panel_ = *desktop_->windowArea("Glyphboard");
    }

    // Clicks the key of the panel as a person does and waits until the entry holds the text;
    // the focus stays with the entry.
    void click(const std::string& key, const std::string& text) {
        SCOPED_TRACE("key " + key);
        ASSERT_TRUE(frames_.count(key));
        const auto [x, y] = frames_.at(key).clickPoint();
        ASSERT_TRUE(desktop_->clickX11Window(panel_.x + x, panel_.y + y));
        EXPECT_TRUE(eventually([&] { return readFile(received_ + "/text") == text; }, 5))
            << "the entry holds \"" << readFile(received_ + "/text")
            << "\"; the panel said: " << readFile(folder_ + "/glyphboard.log");
        EXPECT_EQ(desktop_->focusedWindow(), kReceiverTitle);
    }

    std::unique_ptr<HeadlessDesktop> desktop_;
    std::map<std::string, std::string> environment_;
    std::unique_ptr<ChildProcess> receiver_;
    std::unique_ptr<ChildProcess> program_;
    std::map<std::string, KeyFrame> frames_;
    HeadlessDesktop::Rectangle panel_;
    std::string folder_;
    std::string received_;
    int receivers_ = 0;
};

using GnomeTypingTest = DesktopTypingTest;

// A click on a key leaves the keyboard focus with the entry, whatever the window manager
// makes of the panel's window at the bottom of the screen, and types the key's whole text
// there; the delete key deletes in GTK 4 as in GTK 3 and Qt. The person's engine comes back
// when the panel ends.
TEST_P(DesktopTypingTest, AClickTypesIntoTheFocusedEntryAndLeavesItTheFocus) {
    const std::vector<Receiver> receivers =
        GetParam() == HeadlessDesktop::Kind::Gnome
            ? std::vector<Receiver>{kGtk3Wayland, kGtk4Wayland, kGtk3X11}
            : std::vector<Receiver>{kGtk3X11, kGtk4Wayland, kQtX11};
    const std::string starting = engine();
    ASSERT_FALSE(starting.empty());
    for (const Receiver& receiver : receivers) {
        SCOPED_TRACE(receiver.name);
        ASSERT_NO_FATAL_FAILURE(startReceiver(receiver));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        // Where an on-screen keyboard belongs: in the middle of the screen's bottom edge,
        // not over the middle of the application.
        EXPECT_EQ(panel_.y + panel_.height, kScreenHeight);
        EXPECT_LE(std::abs(panel_.x * 2 + panel_.width - kScreenWidth), 1) << panel_.x;
        click("\u00AE", "\u00AE");
        click(kSun, "\u00AE" + kSun);
        click("\U0001F004", "\u00AE" + kSun + "\U0001F004");
        click("http://", "\u00AE" + kSun + "\U0001F004http://");
        click("backKey", "\u00AE" + kSun + "\U0001F004http:/");
        click(kSun, "\u00AE" + kSun + "\U0001F004http:/" + kSun);
        // A delete deletes what a person sees as one character: the symbol with its
        // variation selector.
        click("backKey", "\u00AE" + kSun + "\U0001F004http:/");
        EXPECT_EQ(program_->terminate(), 0);
        EXPECT_TRUE(eventually([&] { return engine() == starting; }, 5))
            << "the engine is " << engine();
        const std::string log = readFile(folder_ + "/glyphboard.log");
        EXPECT_EQ(log.find("typed nothing"), std::string::npos) << log;
        program_.reset();
        receiver_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTypingTest,
                         ::testing::Values(HeadlessDesktop::Kind::Gnome,
                                           HeadlessDesktop::Kind::KWin),
                         [](const ::testing::TestParamInfo<HeadlessDesktop::Kind>& info) {
                             return std::string(HeadlessDesktop::name(info.param));
                         });

// The daemon that the shell runs starts again (the person restarts it, or it crashed): the
// panel makes its engine the daemon's again, although the shell gives the daemon its input
// source's engine as it comes back. The shell tells the new daemon of the entry's focus only
// once something happens there: until then a click says so, and then it types as before.
TEST_P(GnomeTypingTest, TypesAgainOnceTheInputMethodDaemonStartedAgain) {
    ASSERT_NO_FATAL_FAILURE(startReceiver(kGtk3Wayland));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    click("\u00AE", "\u00AE");
    inSession("ibus restart");
    ASSERT_TRUE(eventually([&] { return engine() == "glyphboard"; }, 30))
        << "the engine is " << engine()
        << "; the panel said: " << readFile(folder_ + "/glyphboard.log");
    const std::string log = folder_ + "/glyphboard.log";
    const std::string unfocused =
        "glyphboard: a key typed nothing: the input method daemon started again, and no "
        "application's text field has told it of its focus since (clicking another window and "
        "back tells it)\n";
    const auto [x, y] = frames_.at("\u00AE").clickPoint();
    // A click while the daemon is still coming back may first be told that it uses no
    // engine of ours yet; the one after says what is missing.
    EXPECT_TRUE(eventually(
        [&] {
            desktop_->clickX11Window(panel_.x + x, panel_.y + y);
            return eventually([&] { return readFile(log).ends_with(unfocused); }, 1);
        },
        10))
        << readFile(log);
    // Another window, which takes the focus as it shows, and a click back into the entry.
    const std::string entry = received_;
    std::unique_ptr<ChildProcess> first = std::move(receiver_);
    ASSERT_NO_FATAL_FAILURE(startReceiver(kGtk3Wayland, "Other"));
    const std::optional<HeadlessDesktop::Rectangle> area = desktop_->windowArea(kReceiverTitle);
    ASSERT_TRUE(area);
    ASSERT_TRUE(desktop_->click(area->x + area->width / 2, area->y + area->height / 2));
    ASSERT_TRUE(eventually([&] { return desktop_->focusedWindow() == kReceiverTitle; }, 10));
    received_ = entry;
    // The shell tells the daemon of the entry's focus a moment after it has it.
    EXPECT_TRUE(eventually(
        [&] {
            desktop_->clickX11Window(panel_.x + x, panel_.y + y);
            return eventually([&] { return readFile(entry + "/text") != "\u00AE"; }, 1);
        },
        10))
        << readFile(log);
    EXPECT_EQ(readFile(entry + "/text"), "\u00AE\u00AE");
    EXPECT_EQ(desktop_->focusedWindow(), kReceiverTitle);
    EXPECT_EQ(engine(), "glyphboard");
    EXPECT_NE(readFile(log).find(unfocused), std::string::npos) << readFile(log);
}

// Started where there is no X display (from a service that was given none, say), the panel
// cannot be a window that leaves the focus where it is: the program says so in one line
// and ends, and leaves the desktop's engine and the entry's focus alone.
TEST_P(GnomeTypingTest, WithoutAnXDisplayTheProgramSaysSoAndLeavesTheEngineAlone) {
    ASSERT_NO_FATAL_FAILURE(startReceiver(kGtk3Wayland));
    const std::string starting = engine();
    std::map<std::string, std::string> environment = environment_;
    environment["DISPLAY"] = "";
    program_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{kProgram, "--store", folder_ + "/store.plist"}, environment,
        folder_ + "/glyphboard.log");
    EXPECT_EQ(program_->waitForExit(30), 1) << program_->whatItDoes();
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"),
              "glyphboard: cannot show the panel: only an X11 window can be a panel that leaves "
              "the focus where it is, and there is no X display ($DISPLAY is not set)\n");
    EXPECT_EQ(engine(), starting);
    EXPECT_EQ(desktop_->focusedWindow(), kReceiverTitle);
}

INSTANTIATE_TEST_SUITE_P(Gnome, GnomeTypingTest, ::testing::Values(HeadlessDesktop::Kind::Gnome),
                         [](const ::testing::TestParamInfo<HeadlessDesktop::Kind>&) {
                             return std::string("GNOME");
                         });

}  // namespace
