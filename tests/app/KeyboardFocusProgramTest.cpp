// The keyboard used from the computer's keyboard alone, in the program's own window on an X
// server of the test's own, with the keys pressed by xdotool as a person would press them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/OwnXServer.h"
#include "app/ProcessWaiting.h"
#include "app/X11OnlyEnvironment.h"
#include "foundation/NSUserDefaults.h"

namespace {

const std::string kProgram = GLYPHBOARD_PROGRAM;

class KeyboardFocusProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (!ChildProcess::onPath(tool)) {
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
            }
        }
        ASSERT_FALSE(folder_.empty());
        if (const auto whyNot = x_.start()) {
            GTEST_SKIP() << *whyNot;
        }
        ASSERT_TRUE(x_.display->isOpen());
    }
    void TearDown() override {
        program_.reset();
        x_.stop();
    }

    std::string logPath() const { return folder_ + "/glyphboard.log"; }
    std::string storePath() const { return folder_ + "/store.plist"; }

    // Starts the program in the target and gives its window the focus, which no window
    // manager gives it on this server.
    void startFocused(const std::string& target) {
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", target, "--store", storePath()},
            x11OnlyEnvironment(x_.server->display()), logPath());
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        std::optional<X11TestDisplay::WindowID> window;
        ASSERT_TRUE(eventually(
            [&] {
                window = x_.display->mappedWindowNamed("Glyphboard");
                return window.has_value();
            },
            30))
            << readFile(logPath());
        xdotool({"windowfocus", "--sync", std::to_string(*window)});
        // The grid has its keys once the fonts are read, a moment after the window shows:
        // clicks on the first key's place, each given time to be saved, tell when.
        const auto origin = x_.display->screenOrigin(*window);
        const auto typed = [this] {
            return NSUserDefaults(storePath()).stringArrayForKey("historyCharacterArray");
        };
        bool ready = false;
        for (int i = 0; i < 10 && !ready; ++i) {
            // The grid lies below the field's 44 points.
            x_.display->click(origin.first + 20, origin.second + 44 + 24);
            ready = eventually(typed, 2);
        }
        ASSERT_TRUE(ready) << readFile(logPath());
        // What the click typed goes, and the test starts from an empty field.
        xdotool({"key", "ctrl+l"});
    }

    // Runs xdotool on the test's display to its end.
    void xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess tool(command, x11OnlyEnvironment(x_.server->display()),
                          folder_ + "/xdotool.log");
        ASSERT_TRUE(tool.isRunning()) << tool.failure();
        ASSERT_EQ(tool.waitForExit(20), 0) << readFile(folder_ + "/xdotool.log");
    }

    // Waits until the clipboard, which the clipboard target keeps to the field's whole text,
    // holds the text; answers what it holds last.
    std::optional<std::string> clipboardOnceItHolds(const std::string& text) {
        std::optional<std::string> held;
        eventually(
            [&] {
                held = x_.display->clipboardText();
                return held == text;
            },
            10);
        return held;
    }

    const TemporaryFolder temporary_{"glyphboard-focus"};
    const std::string folder_ = temporary_.path();
    OwnXServer x_;
    std::unique_ptr<ChildProcess> program_;
};

}  // namespace

TEST_F(KeyboardFocusProgramTest, TabTheArrowsAndReturnTypeTheThirdKeyOnScreenIntoTheField) {
    startFocused("clipboard");
    // The catalogue starts with ®, © and ℗ on the grid's first line. The x is a printable
    // key pressed while a key has the focus: it types nothing.
    xdotool({"key", "--delay", "30", "Tab", "Right", "Right", "x", "Return"});
    EXPECT_EQ(clipboardOnceItHolds("\u2117"), "\u2117") << readFile(logPath());
    // Escape gives the field its focus back, and typing goes there again, Space too.
    xdotool({"key", "--delay", "30", "Escape", "space", "y"});
    EXPECT_EQ(clipboardOnceItHolds("\u2117 y"), "\u2117 y") << readFile(logPath());
    EXPECT_EQ(program_->terminate(10), 0);
    // Nothing but the note that no clipboard manager keeps the text past the program.
    EXPECT_EQ(readFile(logPath()),
              "glyphboard: no clipboard manager runs to keep the clipboard's text; it goes with "
              "the keyboard\n");
}

TEST_F(KeyboardFocusProgramTest, TheMenuKeyAndShiftF10HoldTheFocusedKey) {
    startFocused("field");
    // The catalogue starts with ®, © and ℗.
    xdotool({"key", "--delay", "30", "Tab", "Menu", "Right", "shift+F10"});
    const auto favourites = [this] {
        return NSUserDefaults(storePath()).stringArrayForKey("favoritesCharacterArray");
    };
    EXPECT_TRUE(eventually(
        [&] {
            return favourites() == std::vector<std::string>{"\u00AE", "\u00A9"};
        },
        10))
        << readFile(logPath()) << ::testing::PrintToString(favourites());
    // Only the clicked key was typed, none of the held ones.
    EXPECT_EQ(NSUserDefaults(storePath()).stringArrayForKey("historyCharacterArray"),
              std::vector<std::string>{"\u00AE"});
    EXPECT_EQ(program_->terminate(10), 0);
    EXPECT_EQ(readFile(logPath()), "");
}
