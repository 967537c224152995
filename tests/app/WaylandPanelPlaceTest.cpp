// Where the panel lies on a real Wayland compositor (a headless sway of the test's own), as a
// person sees it: the room it keeps free of a tiled window, which the globe key gives back
// and a toggle takes again, and a phone-sized output, which the panel fills from edge to edge
// with every key of its first screen on it and clickable. Clicks come from a virtual
// pointer, through the compositor's own input.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/FavoriteKeyFrames.h"
#include "app/HeadlessSway.h"
#include "app/ProcessWaiting.h"
#include "app/ScopedEnvironment.h"
#include "app/WaylandScreenshot.h"
#include "app/WaylandTerminal.h"
#include "app/WaylandVirtualPointer.h"

namespace {

const std::string kProgram = GLYPHBOARD_PROGRAM;
constexpr int kPanelHeight = 260;
// Single characters, so that the first row of the favourites runs past a phone's width.
const std::vector<std::string> kFavorites = {"\u00A7", "\u00B6", "\u2020", "\u2021", "\u2022",
                                             "\u2030", "\u2032", "\u2033", "\u00A9", "\u00AE"};

class WaylandPanelPlaceTest : public ::testing::Test {
protected:
    void start(int outputWidth, int outputHeight) {
        for (const char* needed : {"sway", "swaymsg", "foot", "grim"}) {
            if (!ChildProcess::onPath(needed)) {
                GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
            }
        }
        width_ = outputWidth;
        height_ = outputHeight;
        HeadlessSway::Options options;
        options.width = outputWidth;
        options.height = outputHeight;
        sway_ = std::make_unique<HeadlessSway>(options);
        if (!sway_->isRunning()) {
            GTEST_SKIP() << "no Wayland compositor: " << sway_->failure();
        }
        folder_ = sway_->folder();
        environment_ = std::make_unique<ScopedEnvironment>(sway_->clientEnvironment());
        // The pointer rests near the top, where the tiled terminal stays whatever the panel
        // does: sway focuses what lies under the pointer when the layout changes.
        pointer_ = std::make_unique<WaylandVirtualPointer>(outputWidth, outputHeight);
        ASSERT_TRUE(pointer_->isReady()) << pointer_->failure();
        pointer_->moveTo(outputWidth / 2, 20);
        terminal_ = std::make_unique<WaylandTerminal>(*sway_);
        ASSERT_TRUE(terminal_->isFocused()) << terminal_->failure();
        // The whole output less the window's title bar.
        ASSERT_TRUE(eventually([this] { return terminal_->height() > height_ - 60; }, 10))
            << "the tiled terminal is " << terminal_->height() << " high";
        fullHeight_ = terminal_->height();

        FavoriteKeyFrames::writeStore(folder_ + "/store.plist", kFavorites);
        std::string layout;
        frames_ = FavoriteKeyFrames::read(
            kProgram + " --size " + std::to_string(std::min(375, outputWidth)) + "x260", folder_,
            layout);
        ASSERT_EQ(frames_.size(), kFavorites.size() + 2) << layout;
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", "focused", "--via", "virtual-keyboard",
                                     "--store", folder_ + "/store.plist"},
            sway_->clientEnvironment(), log());
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        ASSERT_TRUE(
            eventually([this] { return terminal_->height() == fullHeight_ - kPanelHeight; }, 30))
            << "the panel took no room: the terminal is " << terminal_->height() << " high\n"
            << readFile(log());
        ASSERT_TRUE(eventually([this] { return keyShows(); }, 30)) << readFile(log());
    }

    void TearDown() override {
        program_.reset();
        pointer_.reset();
        terminal_.reset();
        environment_.reset();
        sway_.reset();
    }

    std::string log() const { return folder_ + "/glyphboard.log"; }
    int panelWidth() const { return std::min(375, width_); }
    int panelLeft() const { return (width_ - panelWidth()) / 2; }
    int panelTop() const { return height_ - kPanelHeight; }

    // Whether the panel's first key shows on the screen, in another colour than the corner
    // beside the globe key: the desktop where the panel is narrower than the output, the
    // keyboard's own colour where it fills it, the window's where a full-screen window
    // covers the panel.
    bool keyShows() {
        const auto [x, y] = frames_[kFavorites.front()].clickPoint();
        const auto shot =
            WaylandScreenshot::take(*sway_, folder_ + "/shot-" + std::to_string(++shots_) + ".png");
        return shot && !shot->same(panelLeft() + x, panelTop() + y,
                                   shot->pixelAt(panelLeft(), height_ - 1));
    }

    void click(const KeyFrame& key) {
        const auto [x, y] = key.clickPoint();
        pointer_->moveTo(panelLeft() + x, panelTop() + y);
        pointer_->press();
        pointer_->release();
        pointer_->moveTo(width_ / 2, 20);
    }

    // Clicks the key and waits until the terminal received what it should.
    void type(const std::string& key, const std::string& adds) {
        SCOPED_TRACE("key " + key);
        ASSERT_TRUE(frames_.count(key));
        expected_ += adds;
        click(frames_[key]);
        EXPECT_TRUE(
            eventually([this] { return terminal_->received().size() >= expected_.size(); }, 5));
        EXPECT_EQ(terminal_->received(), expected_);
    }

    std::optional<int> toggle() {
        ChildProcess other({kProgram, "--toggle"}, sway_->clientEnvironment(),
                           folder_ + "/toggle.log");
        return other.waitForExit(10);
    }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<ScopedEnvironment> environment_;
    std::unique_ptr<WaylandVirtualPointer> pointer_;
    std::unique_ptr<WaylandTerminal> terminal_;
    std::unique_ptr<ChildProcess> program_;
    std::map<std::string, KeyFrame> frames_;
    std::string folder_;
    std::string expected_;
    int width_ = 0;
    int height_ = 0;
    // The tiled terminal's height without the panel.
    int fullHeight_ = 0;
    int shots_ = 0;
};

// The globe key takes the panel away and gives its room back to the tiled window; a toggle
// brings both back.
TEST_F(WaylandPanelPlaceTest, TheGlobeKeyGivesTheRoomBackAndAToggleTakesItAgain) {
    ASSERT_NO_FATAL_FAILURE(start(1024, 768));
    click(frames_["globeKey"]);
    EXPECT_TRUE(eventually([this] { return terminal_->height() == fullHeight_; }, 10))
        << "the terminal stayed " << terminal_->height() << " high";
    EXPECT_EQ(toggle(), 0) << readFile(folder_ + "/toggle.log");
    EXPECT_TRUE(
        eventually([this] { return terminal_->height() == fullHeight_ - kPanelHeight; }, 10))
        << "the terminal is " << terminal_->height() << " high";
    EXPECT_EQ(toggle(), 0);
    EXPECT_TRUE(eventually([this] { return terminal_->height() == fullHeight_; }, 10))
        << "the terminal stayed " << terminal_->height() << " high";
    EXPECT_EQ(program_->terminate(10, SIGTERM), 0) << readFile(log());
    EXPECT_EQ(readFile(log()), "");
}

// A full-screen window lies above the panel, as above other panels; a toggle brings the panel
// above it, where its keys type into that window, until the window leaves full screen: the
// panel is then beneath the next full-screen window again.
TEST_F(WaylandPanelPlaceTest, AToggleBringsThePanelAboveAFullScreenWindowWhileItLasts) {
    ASSERT_NO_FATAL_FAILURE(start(1024, 768));
    const auto fullScreen = [this](bool on) {
        return sway_->message({"[app_id=receiver]", "fullscreen", on ? "enable" : "disable"});
    };
    ASSERT_TRUE(fullScreen(true));
    EXPECT_TRUE(eventually([this] { return !keyShows(); }, 10)) << "the panel stayed above";
    EXPECT_EQ(toggle(), 0) << readFile(folder_ + "/toggle.log");
    EXPECT_TRUE(eventually([this] { return keyShows(); }, 10)) << readFile(log());
    type(kFavorites.front(), kFavorites.front());
    EXPECT_TRUE(terminal_->keepsFocus());
    ASSERT_TRUE(fullScreen(false));
    EXPECT_TRUE(
        eventually([this] { return terminal_->height() == fullHeight_ - kPanelHeight; }, 10))
        << "the terminal is " << terminal_->height() << " high";
    EXPECT_TRUE(keyShows());
    ASSERT_TRUE(fullScreen(true));
    EXPECT_TRUE(eventually([this] { return !keyShows(); }, 10)) << "the panel stayed above";
    EXPECT_EQ(program_->terminate(10, SIGTERM), 0) << readFile(log());
    EXPECT_EQ(readFile(log()), "");
}

// On an output as narrow as a phone's the panel is the output's width: the keys of its first
// row lie where the keyboard laid out for that width puts them, none past an edge, and the
// keys at both ends of the row and the delete key at the right edge type. Turned, the output
// has room for the keyboard's own width again.
TEST_F(WaylandPanelPlaceTest, OnAPhonesOutputThePanelFillsTheWidthAndEveryKeyIsOnIt) {
    ASSERT_NO_FATAL_FAILURE(start(360, 720));
    double top = height_;
    for (const std::string& favorite : kFavorites) {
        top = std::min(top, frames_[favorite].y);
    }
    std::vector<std::pair<std::string, KeyFrame>> firstRow;
    for (const std::string& favorite : kFavorites) {
        if (frames_[favorite].y == top) {
            firstRow.emplace_back(favorite, frames_[favorite]);
        }
    }
    std::sort(firstRow.begin(), firstRow.end(),
              [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    ASSERT_GE(firstRow.size(), 5U);
    for (const auto& [text, frame] : firstRow) {
        EXPECT_LE(frame.x + frame.width, width_) << text;
    }
    for (const char* side : {"globeKey", "backKey"}) {
        EXPECT_GE(frames_[side].x, 0) << side;
        EXPECT_LE(frames_[side].x + frames_[side].width, width_) << side;
    }
    // Each key's left and right edges show in the screenshot where its frame says: inside
    // them the key's colour, just outside the keyboard's.
    std::optional<WaylandScreenshot> shot;
    int shots = 0;
    const int row = panelTop() + static_cast<int>(firstRow.front().second.y) + 6;
    ASSERT_TRUE(eventually(
        [&] {
            shot = WaylandScreenshot::take(*sway_,
                                           folder_ + "/shot-" + std::to_string(++shots) + ".png");
            return shot &&
                   !shot->same(panelLeft() + 1, row,
                               shot->pixelAt(static_cast<int>(firstRow.front().second.x) + 4, row));
        },
        20))
        << readFile(log());
    const BitmapCanvas::Pixel keyColour =
        shot->pixelAt(panelLeft() + static_cast<int>(firstRow.front().second.x) + 4, row);
    for (const auto& [text, frame] : firstRow) {
        SCOPED_TRACE(text);
        const int left = panelLeft() + static_cast<int>(std::ceil(frame.x));
        const int right = panelLeft() + static_cast<int>(frame.x + frame.width);
        EXPECT_TRUE(shot->same(left + 3, row, keyColour));
        EXPECT_TRUE(shot->same(right - 4, row, keyColour));
        EXPECT_FALSE(shot->same(left - 3, row, keyColour));
        if (right + 2 < width_) {
            EXPECT_FALSE(shot->same(right + 2, row, keyColour));
        }
    }
    type(firstRow.front().first, firstRow.front().first);
    type(firstRow.back().first, firstRow.back().first);
    // The terminal sends DEL for BackSpace.
    type("backKey", "\x7F");
    EXPECT_TRUE(terminal_->keepsFocus());

    // Turned a quarter, the output is wider than the keyboard: the panel is the keyboard's
    // width again, in the middle of the bottom edge, the desktop at either side of it.
    ASSERT_TRUE(sway_->message({"output", "*", "transform", "90"}));
    EXPECT_TRUE(eventually(
        [&] {
            shot = WaylandScreenshot::take(*sway_,
                                           folder_ + "/shot-" + std::to_string(++shots) + ".png");
            if (!shot || shot->width() != height_) {
                return false;
            }
            const int bottom = width_ - 1;
            const int left = (height_ - 375) / 2;
            const BitmapCanvas::Pixel desktop = shot->pixelAt(0, bottom);
            return shot->same(left - 2, bottom, desktop) &&
                   !shot->same(left + 2, bottom, desktop) &&
                   !shot->same(left + 372, bottom, desktop) &&
                   shot->same(left + 377, bottom, desktop);
        },
        20))
        << readFile(log());
    EXPECT_EQ(program_->terminate(10, SIGTERM), 0) << readFile(log());
}

}  // namespace
