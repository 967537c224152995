// Where the panel lies on an X server of the test's own under a real window manager
// (openbox), as xwininfo and xprop tell a person: along the bottom of the screen, keeping
// its band free of windows, at any scale and on a phone's narrow screen, where its keys at
// both edges type; or, chosen, a window that opens where it was left, as the window with the
// field does.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/FocusedTargetFixture.h"

namespace {

class X11PanelPlaceTest : public FocusedTargetTest {
protected:
    X11PanelPlaceTest() { serverArguments_ = {"-screen", "0", "1920x1080x24"}; }

    void SetUp() override {
        FocusedTargetTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        for (const char* needed : {"openbox", "xprop", "xwininfo", "xdotool"}) {
            if (!ChildProcess::onPath(needed)) {
                GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
            }
        }
        ASSERT_NO_FATAL_FAILURE(startWindowManager());
    }

    // The numbers of a property as xprop prints them, of the window or (0) the root.
    std::vector<long> property(X11TestDisplay::WindowID window, const std::string& name) const {
        const std::string target = window == 0 ? "-root" : "-id " + std::to_string(window);
        const std::string output =
            commandOutput("xprop -display " + server_->display() + " " + target + " " + name);
        std::vector<long> numbers;
        const std::regex number(R"(-?\d+)");
        const std::string values = output.substr(std::min(output.find('='), output.size()));
        for (auto match = std::sregex_iterator(values.begin(), values.end(), number);
             match != std::sregex_iterator(); ++match) {
            numbers.push_back(std::stol(match->str()));
        }
        return numbers;
    }

    // The window's place on the screen and its size, as xwininfo prints them.
    std::vector<int> geometry(X11TestDisplay::WindowID window) const {
        // xwininfo waits for a click on a window when it is given none.
        if (window == 0) {
            return {};
        }
        const std::string output = commandOutput("xwininfo -display " + server_->display() +
                                                 " -id " + std::to_string(window));
        std::vector<int> values;
        for (const char* field :
             {"Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"}) {
            std::smatch match;
            const std::regex line(std::string(field) + R"(:\s*(-?\d+))");
            if (!std::regex_search(output, match, line)) {
                return {};
            }
            values.push_back(std::stoi(match[1]));
        }
        return values;
    }

    // The work area of the first desktop, which maximised windows fill.
    std::vector<long> workArea() const {
        std::vector<long> area = property(0, "_NET_WORKAREA");
        area.resize(std::min<std::size_t>(area.size(), 4));
        return area;
    }

    void moveWindow(X11TestDisplay::WindowID window, int x, int y) {
        const std::string command = "DISPLAY=" + server_->display() + " xdotool windowmove " +
                                    std::to_string(window) + " " + std::to_string(x) + " " +
                                    std::to_string(y);
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

// On a phone's screen.
class X11PhonePanelTest : public X11PanelPlaceTest {
protected:
    X11PhonePanelTest() {
        serverArguments_ = {"-screen", "0", "360x720x24"};
        layoutOptions_ = " --size 360x260";
    }
};

// At the desktop's scale and at twice it (a desktop of 192 dots to the inch), the panel lies
// in the middle of the bottom edge, frameless, and maximised windows end above it; hidden, it
// gives their room back.
TEST_F(X11PanelPlaceTest, ThePanelLiesAlongTheBottomAndKeepsItsBandFreeOfWindows) {
    EXPECT_TRUE(eventually(
        [&] {
            return workArea() == std::vector<long>{0, 0, 1920, 1080};
        },
        10))
        << ::testing::PrintToString(workArea());
    struct Case {
        const char* dpi;
        std::vector<int> geometry;
    };
    const Case cases[] = {
        {"96", {772, 820, 375, 260}},
        {"192", {585, 560, 750, 520}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.dpi);
        const std::string resources = "echo 'Xft.dpi: " + std::string(test.dpi) +
                                      "' | xrdb -display " + server_->display() + " -merge";
        ASSERT_EQ(std::system(resources.c_str()), 0);
        ASSERT_NO_FATAL_FAILURE(startProgram());
        EXPECT_EQ(geometry(panel_), test.geometry);
        const int top = test.geometry[1];
        EXPECT_TRUE(eventually(
            [&] {
                return workArea() == std::vector<long>{0, 0, 1920, top};
            },
            10))
            << "the work area is " << ::testing::PrintToString(workArea());
        EXPECT_EQ(property(panel_, "_NET_FRAME_EXTENTS"), (std::vector<long>{0, 0, 0, 0}));
        if (std::string(test.dpi) == "96") {
            // The globe key takes the panel away and gives the band back; a toggle brings
            // both back.
            const auto [x, y] = frames_["globeKey"].clickPoint();
            x_->click(test.geometry[0] + x, test.geometry[1] + y);
            EXPECT_TRUE(eventually(
                [&] {
                    return workArea() == std::vector<long>{0, 0, 1920, 1080};
                },
                10))
                << ::testing::PrintToString(workArea());
            ChildProcess toggle({kProgram, "--toggle"}, x11OnlyEnvironment(server_->display()),
                                folder_ + "/toggle.log");
            EXPECT_EQ(toggle.waitForExit(10), 0) << readFile(folder_ + "/toggle.log");
            EXPECT_TRUE(eventually(
                [&] {
                    return workArea() == std::vector<long>{0, 0, 1920, top};
                },
                10))
                << ::testing::PrintToString(workArea());
            EXPECT_EQ(geometry(panel_), test.geometry);
        }
        EXPECT_EQ(program_->terminate(), 0) << readFile(folder_ + "/glyphboard.log");
        // Gone, the panel gives the band back.
        EXPECT_TRUE(eventually(
            [&] {
                return workArea() == std::vector<long>{0, 0, 1920, 1080};
            },
            10));
    }
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

// A floating panel, and the window with the field, open where the window manager puts them
// the first time and where the person left them after; a place kept off the screen is brought
// onto it.
TEST_F(X11PanelPlaceTest, AFloatingPanelAndTheFieldsWindowOpenWhereTheyWereLeft) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* kind;
    };
    const Case cases[] = {
        {"floating panel", {"--place", "floating"}, "panel"},
        {"field", {"--target", "field"}, "window"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_NO_FATAL_FAILURE(startProgram(test.options));
        const std::vector<int> first = geometry(panel_);
        ASSERT_EQ(first.size(), 4U);
        EXPECT_NE(first[1] + first[3], 1080) << "the window lies along the bottom";
        moveWindow(panel_, 120, 90);
        std::vector<int> moved;
        ASSERT_TRUE(eventually(
            [&] {
                moved = geometry(panel_);
                return moved.size() == 4 && moved != first;
            },
            10));
        EXPECT_EQ(program_->terminate(), 0);
        // A start without --place keeps the place chosen last.
        ASSERT_NO_FATAL_FAILURE(
            startProgram(test.options[0] == "--place" ? std::vector<std::string>{} : test.options));
        EXPECT_EQ(geometry(panel_), moved);
        EXPECT_EQ(program_->terminate(), 0);
        // Left past the screen's bottom right corner (on a larger monitor of the same size
        // to its right, say): opened wholly on the screen.
        const std::string store = readFile(folder_ + "/store.plist");
        const std::string key = "<key>" + std::string(test.kind) + " 1920x1080</key>";
        ASSERT_NE(store.find(key), std::string::npos) << store;
        const std::regex kept(key + R"(\s*<array>\s*<integer>-?\d+</integer>\s*<integer>-?\d+)");
        writeFile(
            folder_ + "/store.plist",
            std::regex_replace(store, kept, key + "<array><integer>5000</integer><integer>3000"));
        ASSERT_NO_FATAL_FAILURE(
            startProgram(test.options[0] == "--place" ? std::vector<std::string>{} : test.options));
        std::vector<int> brought;
        EXPECT_TRUE(eventually(
            [&] {
                brought = geometry(panel_);
                return brought.size() == 4 && brought[0] >= 0 && brought[1] >= 0 &&
                       brought[0] + brought[2] <= 1920 && brought[1] + brought[3] <= 1080;
            },
            10))
            << ::testing::PrintToString(brought);
        EXPECT_EQ(program_->terminate(), 0);
    }
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

// On a screen of 360 by 720 the panel is the screen's width, its keys laid out for it: the
// side keys lie on the screen, and the keys at both ends of the favourites' first row and
// the delete key at the right edge type.
TEST_F(X11PhonePanelTest, OnAPhonesScreenThePanelIsItsWidthAndTheKeysAtItsEdgesType) {
    ASSERT_NO_FATAL_FAILURE(startProgramAndTerminal());
    EXPECT_EQ(geometry(panel_), (std::vector<int>{0, 460, 360, 260}));
    for (const char* side : {"globeKey", "backKey"}) {
        EXPECT_GE(frames_[side].x, 0) << side;
        EXPECT_LE(frames_[side].x + frames_[side].width, 360) << side;
    }
    std::string leftmost;
    std::string rightmost;
    for (const std::string& favorite : kFavorites) {
        const KeyFrame& frame = frames_[favorite];
        if (frame.y != frames_[kFavorites.front()].y) {
            continue;
        }
        if (leftmost.empty() || frame.x < frames_[leftmost].x) {
            leftmost = favorite;
        }
        if (rightmost.empty() || frame.x > frames_[rightmost].x) {
            rightmost = favorite;
        }
    }
    ASSERT_NE(leftmost, rightmost);
    EXPECT_LE(frames_[rightmost].x + frames_[rightmost].width, 360);
    click(leftmost, leftmost);
    click(rightmost, rightmost);
    // The terminal sends DEL for BackSpace.
    click("backKey", "\x7F");
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

}  // namespace
