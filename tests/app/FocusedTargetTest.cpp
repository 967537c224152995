// The keyboard as a panel that types into the focused application, against a real X
// server and a real terminal: the terminal writes every byte it receives to a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ChildProcess.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgram = GLYPHBOARD_PROGRAM;
// The favourites that the keyboard shows, one key each. The last has more distinct
// characters than the spare keycodes that the test leaves.
const std::vector<std::string> kFavorites = {"\u00AE",     "\u2600\uFE0E",
                                             "\U0001F004", ".com",
                                             "\u03C9",     "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6"};
constexpr std::size_t kSpareKeycodes = 3;

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits for something that another process does, checking every few milliseconds.
template <typename Condition>
bool eventually(Condition condition, double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The favourites' store: the keyboard opens in its favourites mode with these keys.
void writeStore(const std::string& path) {
    std::ofstream file(path);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<plist version=\"1.0\"><dict>\n"
            "<key>lastKeyboardState</key><string>FAVORITES</string>\n"
            "<key>favoritesCharacterArray</key><array>\n";
    for (const std::string& favorite : kFavorites) {
        file << "<string>" << favorite << "</string>\n";
    }
    file << "</array></dict></plist>\n";
}

class FocusedTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* needed : {"Xvfb", "xterm", "setxkbmap"}) {
            if (!ChildProcess::onPath(needed)) {
                GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
            }
        }
        server_ = std::make_unique<XvfbServer>();
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server: " << server_->failure();
        }
        std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-focused-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        x_ = std::make_unique<X11TestDisplay>(server_->display());
        ASSERT_TRUE(x_->isOpen());
        writeStore(folder_ + "/store.plist");
        readKeyFrames();
    }

    void TearDown() override {
        terminal_.reset();
        program_.reset();
        x_.reset();
        server_.reset();
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }

    // Where the keys lie in the keyboard, as the program lays them out headless on a copy
    // of the same store.
    void readKeyFrames() {
        std::filesystem::copy_file(folder_ + "/store.plist", folder_ + "/headless.plist");
        std::ofstream(folder_ + "/frames.gbs") << "print visible\nprint keys\n";
        const std::string command = kProgram + " --headless --store " + folder_ +
                                    "/headless.plist --script " + folder_ + "/frames.gbs";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t read = 0;
            while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
                output.append(buffer, read);
            }
            ::pclose(pipe);
        }
        const std::string number = R"(([-\d.]+))";
        const std::regex key(R"re(\[\d+, \d+, "([^"]*)", \[)re" + number + ", " + number + ", " +
                             number + ", " + number + R"(\]\])");
        for (auto match = std::sregex_iterator(output.begin(), output.end(), key);
             match != std::sregex_iterator(); ++match) {
            frames_[(*match)[1]] = {std::stod((*match)[2]), std::stod((*match)[3]),
                                    std::stod((*match)[4]), std::stod((*match)[5])};
        }
        std::smatch back;
        const std::regex backKey(R"re("backKey": \{[^}]*"frame": \[)re" + number + ", " + number +
                                 ", " + number + ", " + number + R"(\])");
        if (std::regex_search(output, back, backKey)) {
            frames_["backKey"] = {std::stod(back[1]), std::stod(back[2]), std::stod(back[3]),
                                  std::stod(back[4])};
        }
        ASSERT_EQ(frames_.size(), kFavorites.size() + 1) << output;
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

    void startProgramAndTerminal() {
        startProgram();
        startTerminal();
    }

    void startProgram() {
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", "focused", "--store",
                                     folder_ + "/store.plist"},
            std::map<std::string, std::string>{{"DISPLAY", server_->display()},
                                               {"SDL_VIDEODRIVER", "x11"},
                                               {"WAYLAND_DISPLAY", ""},
                                               {"XDG_SESSION_TYPE", ""},
                                               {"DBUS_SESSION_BUS_ADDRESS", ""},
                                               {"XDG_RUNTIME_DIR", ""}},
            folder_ + "/glyphboard.log");
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        ASSERT_TRUE(eventually([this] { return x_->mappedWindowNamed("Glyphboard"); }, 30))
            << readFile(folder_ + "/glyphboard.log");
        panel_ = *x_->mappedWindowNamed("Glyphboard");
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
        const Frame& frame = frames_[key];
        expected_ += adds;
        x_->click(origin_.first + static_cast<int>(frame.x + frame.width / 2),
                  origin_.second + static_cast<int>(frame.y + frame.height / 2));
        const std::string received = folder_ + "/received";
        EXPECT_TRUE(eventually([&] { return readFile(received).size() >= expected_.size(); }, 5));
        EXPECT_EQ(readFile(received), expected_);
        EXPECT_EQ(x_->focusedWindow(), terminalWindow_);
    }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<X11TestDisplay> x_;
    std::unique_ptr<ChildProcess> program_;
    std::unique_ptr<ChildProcess> terminal_;
    std::string folder_;
    std::map<std::string, Frame> frames_;
    std::vector<unsigned> spare_;
    X11TestDisplay::WindowID panel_ = 0;
    X11TestDisplay::WindowID terminalWindow_ = 0;
    std::pair<int, int> origin_;
    std::string expected_;
};

TEST_F(FocusedTargetTest, TypesEveryKeyIntoTheFocusedTerminalAndGivesTheKeycodesBack) {
    spare_ = leaveFewSpareKeycodes();
    startProgramAndTerminal();
    EXPECT_FALSE(x_->takesFocus(panel_));

    const std::string sun = "\u2600\uFE0E";
    const std::string greek = "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6";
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
    EXPECT_TRUE(eventually([this] { return spareKeycodesAreEmpty(); }, 10))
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

// Where keys cannot go to the focused window, the window shows the field, and one line
// says why.
TEST(FocusedTargetFallback, ShowsTheFieldAndSaysWhyOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> serverArguments;
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        std::string line;
    };
    const std::string prefix = "glyphboard: typing into the field, not the focused window: ";
    const std::string waylandWithoutIBus =
        "in this Wayland session the virtual keyboard protocol is not supported yet, and no "
        "input method daemon (ibus-daemon) answers on this session\n";
    const Case cases[] = {
        {"no display",
         {},
         {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "dummy"}},
         {},
         prefix + "no X11 or Wayland session (DISPLAY and WAYLAND_DISPLAY are not set)\n"},
        {"Wayland",
         {},
         {{"WAYLAND_DISPLAY", "wayland-test"}, {"SDL_VIDEODRIVER", "dummy"}},
         {"--target", "focused"},
         prefix + waylandWithoutIBus},
        {"no XTEST",
         {"-extension", "XTEST"},
         {{"SDL_VIDEODRIVER", "x11"}},
         {},
         prefix + "the X server has no XTEST extension\n"},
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
        EXPECT_TRUE(eventually([&] { return readFile(log).find('\n') != std::string::npos; }, 30));
        if (c.environment.at("SDL_VIDEODRIVER") == "x11") {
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

// With the clipboard target, the field's whole text is on the clipboard after each key.
TEST(ClipboardTarget, KeepsTheFieldsWholeTextOnTheClipboard) {
    if (!ChildProcess::onPath("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    }
    XvfbServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure();
    std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-clipboard-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    writeStore(folder + "/store.plist");
    ChildProcess program({kProgram, "--target", "clipboard", "--store", folder + "/store.plist"},
                         {{"DISPLAY", server.display()},
                          {"SDL_VIDEODRIVER", "x11"},
                          {"WAYLAND_DISPLAY", ""},
                          {"DBUS_SESSION_BUS_ADDRESS", ""},
                          {"XDG_RUNTIME_DIR", ""}},
                         folder + "/glyphboard.log");
    ASSERT_TRUE(program.isRunning()) << program.failure();
    X11TestDisplay x(server.display());
    ASSERT_TRUE(eventually([&] { return x.mappedWindowNamed("Glyphboard"); }, 30));
    const auto origin = x.screenOrigin(*x.mappedWindowNamed("Glyphboard"));
    // The first favourite, "\u00AE", lies at (4, 29, 32, 40) in the keyboard, below the
    // field's 44 points; ".com" at (115, 29).
    x.click(origin.first + 20, origin.second + 44 + 49);
    EXPECT_TRUE(eventually([&] { return x.clipboardText() == "\u00AE"; }, 10));
    x.click(origin.first + 140, origin.second + 44 + 49);
    EXPECT_TRUE(eventually([&] { return x.clipboardText() == "\u00AE.com"; }, 10));
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_EQ(readFile(folder + "/glyphboard.log"), "");
    std::filesystem::remove_all(folder);
}

}  // namespace
