// Typing through the compositor's virtual keyboard, against a real compositor (a headless
// sway) and a real terminal that writes every byte it receives to a file, a native one and
// an X11 one on the compositor's X server: first the typer alone, through a typist made for
// the test, then the program's panel, clicked by a virtual pointer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/CommandPipe.h"
#include "app/FavoriteKeyFrames.h"
#include "app/HeadlessSway.h"
#include "app/ProcessWaiting.h"
#include "app/ScopedEnvironment.h"
#include "app/WaylandTerminal.h"
#include "app/WaylandVirtualPointer.h"

namespace {

const std::string kProgram = GLYPHBOARD_PROGRAM;
const std::string kTypist = GLYPHBOARD_TEST_TYPIST;
// A keymap of three characters, so that a few keys need new keymaps and a text of more
// characters goes in rounds.
const std::string kFewKeycodes = "3";

// The favourites that the panel shows, one key each: a Latin-1 symbol, a symbol with its
// text-style selector, a character beyond the Basic Multilingual Plane, a string, a Greek
// letter, and a string of more distinct characters than the test's keymap holds.
const std::string kSun = "\u2600\uFE0E";
const std::string kGreek = "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6";
const std::vector<std::string> kFavorites = {"\u00A7", kSun,     "\U0001F004",
                                             ".com",   "\u03C9", kGreek};
// The output's size, and the panel's: the keyboard's default size, in the middle of the
// output's bottom edge.
constexpr int kOutputWidth = 1024;
constexpr int kOutputHeight = 768;
constexpr int kPanelWidth = 375;
constexpr int kPanelHeight = 260;

// How many lines of a client's output say "done".
std::size_t doneCount(const std::string& output) {
    std::size_t count = 0;
    for (std::size_t at = output.find("done\n"); at != std::string::npos;
         at = output.find("done\n", at + 1)) {
        ++count;
    }
    return count;
}

class VirtualKeyboardTypingTest : public ::testing::TestWithParam<WaylandTerminal::Kind> {
protected:
    void SetUp() override {
        const bool x11 = GetParam() == WaylandTerminal::Kind::X11;
        std::vector<const char*> needed = {"sway", "swaymsg", "foot", "grim"};
        if (x11) {
            needed.insert(needed.end(), {"Xwayland", "xterm"});
        }
        for (const char* program : needed) {
            if (!ChildProcess::onPath(program)) {
                GTEST_SKIP() << program << " is not installed (scripts/setup installs it)";
            }
        }
        HeadlessSway::Options options;
        options.xwayland = x11;
        sway_ = std::make_unique<HeadlessSway>(options);
        if (!sway_->isRunning()) {
            GTEST_SKIP() << "no Wayland compositor: " << sway_->failure();
        }
        folder_ = sway_->folder();
        // The test's own virtual pointer is a client of the same compositor.
        environment_ = std::make_unique<ScopedEnvironment>(sway_->clientEnvironment());
    }

    void TearDown() override {
        program_.reset();
        pointer_.reset();
        typist_.reset();
        typistInput_.reset();
        terminal_.reset();
        environment_.reset();
        sway_.reset();
    }

    // The typist, with its keyboard made before the terminal starts, as the program makes
    // its own at its start.
    void startTypist() {
        typistInput_ = std::make_unique<CommandPipe>(folder_ + "/typist.in");
        ASSERT_TRUE(typistInput_->isOpen());
        std::map<std::string, std::string> environment = sway_->clientEnvironment();
        environment["GLYPHBOARD_VIRTUAL_KEYCODES"] = kFewKeycodes;
        typist_ = std::make_unique<ChildProcess>(std::vector<std::string>{kTypist}, environment,
                                                 folder_ + "/typist.log", typistInput_->path());
        ASSERT_TRUE(typist_->isRunning()) << typist_->failure();
        ASSERT_TRUE(eventually(
            [this] {
                return readFile(folder_ + "/typist.log").find("ready\n") != std::string::npos;
            },
            10))
            << readFile(folder_ + "/typist.log");
    }

    void startTerminal() {
        terminal_ = std::make_unique<WaylandTerminal>(*sway_, GetParam());
        ASSERT_TRUE(terminal_->isFocused()) << terminal_->failure();
    }

    // Starts a client that reads commands from the pipe, and waits until it says "ready".
    static void startClient(std::unique_ptr<ChildProcess>& client,
                            const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment,
                            const std::string& log, const CommandPipe& input) {
        client = std::make_unique<ChildProcess>(arguments, environment, log, input.path());
        ASSERT_TRUE(client->isRunning()) << client->failure();
        ASSERT_TRUE(
            eventually([&log] { return readFile(log).find("ready\n") != std::string::npos; }, 10))
            << readFile(log);
    }

    // The virtual pointer, made before the panel, as a mouse is there before it. It rests
    // near the top of the output, where the terminal stays when the panel pushes it up:
    // sway gives the focus to whatever the pointer is over when the layout changes under it.
    void makePointer() {
        pointer_ = std::make_unique<WaylandVirtualPointer>(kOutputWidth, kOutputHeight);
        ASSERT_TRUE(pointer_->isReady()) << pointer_->failure();
        pointer_->moveTo(kOutputWidth / 2, kOutputHeight / 8);
    }

    // The colours of the output's points, from one screenshot of the band along the
    // bottom edge where the panel goes, each three bytes; empty when grim failed.
    std::vector<std::string> pixelsAt(const std::vector<std::pair<int, int>>& points) const {
        const std::string path = folder_ + "/band.ppm";
        ChildProcess grim({"grim", "-t", "ppm", "-g",
                           "0," + std::to_string(kPanelTop) + " " + std::to_string(kOutputWidth) +
                               "x" + std::to_string(kPanelHeight),
                           path},
                          sway_->clientEnvironment(), folder_ + "/grim.log");
        if (grim.waitForExit(10) != 0) {
            return {};
        }
        // A binary portable pixmap: "P6", its width, height and largest value, each followed
        // by one white space, then three bytes a pixel, row by row.
        const std::string image = readFile(path);
        std::istringstream header(image);
        std::string magic;
        int width = 0;
        int height = 0;
        int largest = 0;
        header >> magic >> width >> height >> largest;
        const auto start = static_cast<std::size_t>(header.tellg()) + 1;
        if (magic != "P6" || width != kOutputWidth || height != kPanelHeight) {
            return {};
        }
        std::vector<std::string> pixels;
        for (const auto& [x, y] : points) {
            const std::size_t at =
                start + (static_cast<std::size_t>(y - kPanelTop) * width + x) * 3;
            if (y < kPanelTop || at + 3 > image.size()) {
                return {};
            }
            pixels.push_back(image.substr(at, 3));
        }
        return pixels;
    }

    // The program as a panel that types through the virtual keyboard; shown once the point
    // of its first key shows neither the terminal that was there before nor the desktop
    // that the terminal, pushed up, leaves beside the panel (at the output's bottom left
    // corner), both in one screenshot, so that no click lands on the desktop before the
    // panel is drawn.
    void startProgram(const std::string& firstKey) {
        const auto [x, y] = frames_.at(firstKey).clickPoint();
        const std::pair<int, int> key = {kPanelLeft + x, kPanelTop + y};
        const std::pair<int, int> corner = {0, kOutputHeight - 1};
        const std::vector<std::string> before = pixelsAt({key});
        ASSERT_EQ(before.size(), 1U) << readFile(folder_ + "/grim.log");
        std::map<std::string, std::string> environment = sway_->clientEnvironment();
        environment["GLYPHBOARD_VIRTUAL_KEYCODES"] = kFewKeycodes;
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", "focused", "--via", "virtual-keyboard",
                                     "--store", folder_ + "/store.plist"},
            environment, folder_ + "/glyphboard.log");
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        ASSERT_TRUE(eventually(
            [&] {
                const std::vector<std::string> now = pixelsAt({key, corner});
                return now.size() == 2 && now[1] != before[0] && now[0] != before[0] &&
                       now[0] != now[1];
            },
            30))
            << readFile(folder_ + "/glyphboard.log");
    }

    // Clicks the key of the panel and waits until the terminal received what it should; the
    // focus stays on the terminal.
    void click(const std::string& key, const std::string& adds) {
        SCOPED_TRACE("key " + key);
        ASSERT_TRUE(frames_.count(key));
        const auto [x, y] = frames_[key].clickPoint();
        expected_ += adds;
        pointer_->moveTo(kPanelLeft + x, kPanelTop + y);
        pointer_->press();
        pointer_->release();
        EXPECT_TRUE(
            eventually([this] { return terminal_->received().size() >= expected_.size(); }, 5));
        EXPECT_EQ(terminal_->received(), expected_);
        EXPECT_TRUE(terminal_->keepsFocus());
    }

    static constexpr int kPanelLeft = (kOutputWidth - kPanelWidth) / 2;
    static constexpr int kPanelTop = kOutputHeight - kPanelHeight;

    // Has the typist run the command and waits until the terminal received what it should;
    // the focus stays on the terminal.
    void type(const std::string& command, const std::string& adds) {
        SCOPED_TRACE(command);
        ++commands_;
        expected_ += adds;
        ASSERT_TRUE(typistInput_->send(command));
        EXPECT_TRUE(eventually(
            [this] { return doneCount(readFile(folder_ + "/typist.log")) == commands_; }, 10));
        EXPECT_TRUE(
            eventually([this] { return terminal_->received().size() >= expected_.size(); }, 5));
        EXPECT_EQ(terminal_->received(), expected_);
        EXPECT_TRUE(terminal_->keepsFocus());
    }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<WaylandTerminal> terminal_;
    std::unique_ptr<CommandPipe> typistInput_;
    std::unique_ptr<ChildProcess> typist_;
    std::unique_ptr<ScopedEnvironment> environment_;
    std::unique_ptr<WaylandVirtualPointer> pointer_;
    std::unique_ptr<ChildProcess> program_;
    std::map<std::string, KeyFrame> frames_;
    std::string folder_;
    std::string expected_;
    std::size_t commands_ = 0;
};

// An X11 terminal takes the keys through its X server's keymap, which the compositor's X
// server makes from the virtual keyboard's: it gets the same characters as a native one.
TEST_P(VirtualKeyboardTypingTest, TheTyperTypesEachKindOfTextIntoTheFocusedTerminal) {
    ASSERT_NO_FATAL_FAILURE(startTypist());
    ASSERT_NO_FATAL_FAILURE(startTerminal());
    type("type \u00A7", "\u00A7");
    type("type \u263A\uFE0E", "\u263A\uFE0E");
    type("type \U0001F004", "\U0001F004");
    type("type .com", ".com");
    // More distinct characters than the keymap holds, in one text and across texts.
    type("type \u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B1",
         "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B1");
    type("type \u00A7\u00A7", "\u00A7\u00A7");
    // A reload of sway's configuration gives every keyboard, the virtual one too, the
    // configured layout; the keys type as before all the same.
    ASSERT_TRUE(sway_->message({"reload"}));
    type("type \u00A7\u03B6", "\u00A7\u03B6");
    // The terminal sends DEL for BackSpace.
    type("delete", "\x7F");
    typistInput_.reset();
    EXPECT_EQ(typist_->waitForExit(10), 0) << readFile(folder_ + "/typist.log");
}

// The panel of the program, clicked by a virtual pointer, types every key into the
// terminal that has the focus and leaves it there; SIGTERM ends it with status 0.
TEST_P(VirtualKeyboardTypingTest, ThePanelTypesEveryKeyIntoTheFocusedTerminal) {
    FavoriteKeyFrames::writeStore(folder_ + "/store.plist", kFavorites);
    std::string layout;
    frames_ = FavoriteKeyFrames::read(kProgram, folder_, layout);
    ASSERT_EQ(frames_.size(), kFavorites.size() + 2) << layout;
    ASSERT_NO_FATAL_FAILURE(makePointer());
    ASSERT_NO_FATAL_FAILURE(startTerminal());
    ASSERT_NO_FATAL_FAILURE(startProgram("\u00A7"));
    ASSERT_TRUE(terminal_->keepsFocus());

    click("\u00A7", "\u00A7");
    click(kSun, kSun);
    click("\U0001F004", "\U0001F004");
    click(".com", ".com");
    click("\u03C9", "\u03C9");
    click("\u03C9", "\u03C9");
    click(kGreek, kGreek);
    click("\u00A7", "\u00A7");
    // The terminal sends DEL for BackSpace.
    click("backKey", "\x7F");

    EXPECT_EQ(program_->terminate(5, SIGTERM), 0);
    const std::string log = readFile(folder_ + "/glyphboard.log");
    EXPECT_EQ(log.find("typed nothing"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Terminals, VirtualKeyboardTypingTest,
                         ::testing::Values(WaylandTerminal::Kind::Native,
                                           WaylandTerminal::Kind::X11),
                         [](const ::testing::TestParamInfo<WaylandTerminal::Kind>& info) {
                             return info.param == WaylandTerminal::Kind::X11 ? "X11" : "Native";
                         });

}  // namespace
