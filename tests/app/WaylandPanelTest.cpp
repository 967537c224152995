// The keyboard as a panel of a real Wayland compositor (a headless sway of the test's own),
// typing through the compositor's virtual keyboard: where the panel shows, that it leaves
// the focus to the terminal the person types into, and how the program ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/ChildProcess.h"
#include "app/HeadlessSway.h"
#include "app/KeptPictureFile.h"
#include "app/ProcessWaiting.h"
#include "app/WaylandScreenshot.h"
#include "render/BitmapCanvas.h"

namespace {

const std::string kProgram = GLYPHBOARD_PROGRAM;
constexpr int kOutputWidth = 1024;
constexpr int kOutputHeight = 768;
// The keyboard's size in points by default, which the panel has in logical pixels.
constexpr int kPanelWidth = 375;
constexpr int kPanelHeight = 260;
// The first row of pixels below the terminal, which floats small in the top left corner
// (with its title), at any output scale of the tests.
constexpr int kBelowTerminal = 200;

struct PixelBounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The smallest rectangle that holds every pixel below the terminal that is not the
// background (the bottom right corner's colour); none when there is none.
std::optional<PixelBounds> drawingBelowTerminal(const WaylandScreenshot& shot) {
    const BitmapCanvas::Pixel background = shot.pixelAt(kOutputWidth - 1, kOutputHeight - 1);
    std::optional<PixelBounds> bounds;
    for (int y = kBelowTerminal; y < kOutputHeight; ++y) {
        for (int x = 0; x < kOutputWidth; ++x) {
            if (shot.same(x, y, background)) {
                continue;
            }
            if (!bounds) {
                bounds = PixelBounds{x, y, x + 1, y + 1};
            }
            bounds->left = std::min(bounds->left, x);
            bounds->top = std::min(bounds->top, y);
            bounds->right = std::max(bounds->right, x + 1);
            bounds->bottom = std::max(bounds->bottom, y + 1);
        }
    }
    return bounds;
}

class WaylandPanelTest : public ::testing::Test {
protected:
    // The output's scale: the panel is drawn at it, and the screenshot has that many pixels
    // for each of the panel's.
    virtual int outputScale() const { return 1; }

    void SetUp() override {
        for (const char* needed : {"sway", "swaymsg", "foot", "grim"}) {
            if (!ChildProcess::onPath(needed)) {
                GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
            }
        }
        HeadlessSway::Options options;
        options.width = kOutputWidth;
        options.height = kOutputHeight;
        // The terminal floats small in the top left corner, so that the screen below it
        // shows the panel on the background alone.
        options.configuration = {
            "for_window [app_id=\"foot\"] floating enable, resize set 80 40, move position 0 0",
            "output HEADLESS-1 scale " + std::to_string(outputScale())};
        sway_ = std::make_unique<HeadlessSway>(options);
        if (!sway_->isRunning()) {
            GTEST_SKIP() << "no Wayland compositor: " << sway_->failure();
        }
        environment_ = sway_->clientEnvironment();
        environment_["HOME"] = sway_->folder();
        environment_["XDG_CONFIG_HOME"] = sway_->folder() + "/config-home";
        environment_["XDG_CACHE_HOME"] = sway_->folder() + "/cache-home";
        terminal_ = std::make_unique<ChildProcess>(std::vector<std::string>{"foot"}, environment_,
                                                   sway_->folder() + "/foot.log");
        ASSERT_TRUE(eventually([this] { return sway_->focusedApplication() == "foot"; }, 20))
            << "foot did not get the focus: " << readFile(sway_->folder() + "/foot.log");
    }

    std::unique_ptr<ChildProcess> startKeyboard() {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--via", "virtual-keyboard", "--store",
                                     sway_->folder() + "/store.plist"},
            environment_, sway_->folder() + "/glyphboard.log");
    }

    // The panel's place on the screen once it shows; none when it did not within seconds.
    std::optional<PixelBounds> panelBounds() {
        std::optional<PixelBounds> bounds;
        int shots = 0;
        eventually(
            [&] {
                // Each shot has a name of its own: the decoder keeps what it read by name.
                const std::string path =
                    sway_->folder() + "/shot-" + std::to_string(++shots) + ".png";
                const std::optional<WaylandScreenshot> shot = WaylandScreenshot::take(*sway_, path);
                bounds = shot ? drawingBelowTerminal(*shot) : std::nullopt;
                return bounds && bounds->height() >= kPanelHeight * outputScale();
            },
            20);
        return bounds;
    }

    void expectStartFindsThePictureTheLastStartKept();

    std::unique_ptr<HeadlessSway> sway_;
    std::map<std::string, std::string> environment_;
    std::unique_ptr<ChildProcess> terminal_;
};

// The same on an output of scale 2, where the panel is drawn at twice its size.
class WaylandPanelScaledTest : public WaylandPanelTest {
protected:
    int outputScale() const override { return 2; }
};

void expectPanelAtTheBottomCentre(const PixelBounds& bounds, int scale) {
    EXPECT_EQ(bounds.width(), kPanelWidth * scale);
    EXPECT_EQ(bounds.height(), kPanelHeight * scale);
    EXPECT_EQ(bounds.bottom, kOutputHeight);
    // Centred: the compositor rounds half a logical pixel either way.
    EXPECT_LE(std::abs(bounds.left * 2 - (kOutputWidth - kPanelWidth * scale)), scale)
        << bounds.left;
}

TEST_F(WaylandPanelScaledTest, DrawsAtTheOutputsScale) {
    const std::unique_ptr<ChildProcess> keyboard = startKeyboard();
    const std::optional<PixelBounds> bounds = panelBounds();
    const std::string log = sway_->folder() + "/glyphboard.log";
    ASSERT_TRUE(bounds.has_value()) << "no panel showed: " << readFile(log);
    expectPanelAtTheBottomCentre(*bounds, 2);
    EXPECT_EQ(keyboard->terminate(10, SIGTERM), 0) << readFile(log);
}

TEST_F(WaylandPanelTest, ShowsAtTheBottomCentreAndLeavesTheFocusToTheTerminal) {
    const std::unique_ptr<ChildProcess> keyboard = startKeyboard();
    const std::optional<PixelBounds> bounds = panelBounds();
    const std::string log = sway_->folder() + "/glyphboard.log";
    ASSERT_TRUE(bounds.has_value()) << "no panel showed: " << readFile(log);
    expectPanelAtTheBottomCentre(*bounds, 1);
    EXPECT_EQ(sway_->focusedApplication(), "foot")
        << sway_->message({"-t", "get_tree"}).value_or("");
    EXPECT_EQ(keyboard->terminate(10, SIGTERM), 0) << readFile(log);
    EXPECT_EQ(readFile(log), "");
}

// glyphboard --toggle takes the panel off the screen and brings it back where it was.
TEST_F(WaylandPanelTest, ToggleTakesThePanelOffTheScreenAndBringsItBack) {
    const std::unique_ptr<ChildProcess> keyboard = startKeyboard();
    const std::string log = sway_->folder() + "/glyphboard.log";
    ASSERT_TRUE(panelBounds().has_value()) << "no panel showed: " << readFile(log);
    const auto toggle = [this] {
        ChildProcess other({kProgram, "--toggle"}, environment_, sway_->folder() + "/toggle.log");
        return other.waitForExit(10);
    };
    EXPECT_EQ(toggle(), 0) << readFile(sway_->folder() + "/toggle.log");
    int shots = 0;
    EXPECT_TRUE(eventually(
        [&] {
            const std::string path =
                sway_->folder() + "/hidden-" + std::to_string(++shots) + ".png";
            const std::optional<WaylandScreenshot> shot = WaylandScreenshot::take(*sway_, path);
            return shot && !drawingBelowTerminal(*shot);
        },
        20))
        << "the panel stayed on the screen";
    EXPECT_EQ(toggle(), 0);
    const std::optional<PixelBounds> bounds = panelBounds();
    ASSERT_TRUE(bounds.has_value()) << "the panel did not come back: " << readFile(log);
    expectPanelAtTheBottomCentre(*bounds, 1);
    EXPECT_EQ(sway_->focusedApplication(), "foot");
    EXPECT_EQ(keyboard->terminate(10, SIGTERM), 0) << readFile(log);
    EXPECT_EQ(readFile(log), "");
}

// A start whose store is as the last start left it shows the picture that start kept in
// the cache folder (and so writes none), then draws the keyboard live over it.
TEST_F(WaylandPanelTest, AStartFindsThePictureTheLastStartKept) {
    expectStartFindsThePictureTheLastStartKept();
}

// The same at the output's scale of 2, for which the picture is kept and found.
TEST_F(WaylandPanelScaledTest, AStartFindsThePictureTheLastStartKept) {
    expectStartFindsThePictureTheLastStartKept();
}

void WaylandPanelTest::expectStartFindsThePictureTheLastStartKept() {
    environment_["GLYPHBOARD_NO_FRAME_CACHE"] = "";
    const std::string picture = sway_->folder() + "/cache-home/glyphboard/last-frame";
    const std::string store = sway_->folder() + "/store.plist";
    const std::string log = sway_->folder() + "/glyphboard.log";
    // A fresh store gets its catalogue at the first start, which makes that start's first
    // frame no picture of the next: the store is used once first, as a person's has been.
    ASSERT_EQ(
        commandOutput(kProgram + " --headless --store " + store + " --script - </dev/null 2>&1"),
        "");
    // What the first panel adds to the store at its end, the second's picture shows.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(picture);
        const std::unique_ptr<ChildProcess> keyboard = startKeyboard();
        ASSERT_TRUE(eventually([&] { return KeptPictureFile::holdsAPicture(picture); }, 30))
            << readFile(log);
        ASSERT_EQ(keyboard->terminate(10, SIGTERM), 0) << readFile(log);
    }
    // Kept at the output's scale, at which the panel draws.
    const std::optional<FrameCacheKey> key = FrameCache(picture).storedKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->pixelWidth, kPanelWidth * outputScale());
    EXPECT_EQ(key->pixelHeight, kPanelHeight * outputScale());
    ASSERT_TRUE(KeptPictureFile::makeGrey(picture));
    const std::string grey = readFile(picture);
    const std::unique_ptr<ChildProcess> keyboard = startKeyboard();
    const std::optional<PixelBounds> bounds = panelBounds();
    ASSERT_TRUE(bounds.has_value()) << "no panel showed: " << readFile(log);
    // The keyboard drawn live has more colours than the grey picture.
    int shots = 0;
    EXPECT_TRUE(eventually(
        [&] {
            const std::string path = sway_->folder() + "/live-" + std::to_string(++shots) + ".png";
            const std::optional<WaylandScreenshot> shot = WaylandScreenshot::take(*sway_, path);
            std::set<std::tuple<int, int, int>> colours;
            for (int y = bounds->top; shot && y < bounds->bottom && colours.size() < 3; ++y) {
                for (int x = bounds->left; x < bounds->right; ++x) {
                    const BitmapCanvas::Pixel pixel = shot->pixelAt(x, y);
                    colours.emplace(pixel.red, pixel.green, pixel.blue);
                }
            }
            return colours.size() >= 3;
        },
        20))
        << "the panel kept showing the picture";
    EXPECT_EQ(keyboard->terminate(10, SIGTERM), 0) << readFile(log);
    EXPECT_EQ(readFile(log), "");
    EXPECT_TRUE(readFile(picture) == grey);
}

// How many times the text occurs in the whole.
std::size_t occurrences(const std::string& whole, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = whole.find(text); at != std::string::npos;
         at = whole.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

// The probe that finds the compositor fit for the panel hands its connection on to the
// virtual keyboard and the panel, which connect no more. libwayland's debug output tells
// every request, and each connection asks its display for the registry first.
TEST_F(WaylandPanelTest, AStartConnectsToTheCompositorOnce) {
    environment_["WAYLAND_DEBUG"] = "1";
    const std::unique_ptr<ChildProcess> keyboard = startKeyboard();
    const std::string log = sway_->folder() + "/glyphboard.log";
    ASSERT_TRUE(panelBounds().has_value()) << "no panel showed";
    EXPECT_EQ(keyboard->terminate(10, SIGTERM), 0);
    const std::string requests = readFile(log);
    // The object's number comes after "@" in libwayland's older output and "#" in its newer.
    EXPECT_EQ(occurrences(requests, "wl_display@1.get_registry(") +
                  occurrences(requests, "wl_display#1.get_registry("),
              1u);
    // Both the panel and the virtual keyboard were made, on that connection.
    EXPECT_EQ(occurrences(requests, ".get_layer_surface("), 1u);
    EXPECT_EQ(occurrences(requests, ".create_virtual_keyboard("), 1u);
}

TEST_F(WaylandPanelTest, EndsWithOneLineAndStatusOneWhenTheCompositorIsKilled) {
    const std::unique_ptr<ChildProcess> keyboard = startKeyboard();
    const std::string log = sway_->folder() + "/glyphboard.log";
    ASSERT_TRUE(panelBounds().has_value()) << "no panel showed: " << readFile(log);
    sway_->stop(SIGKILL);
    EXPECT_EQ(keyboard->waitForExit(10), 1) << readFile(log);
    EXPECT_EQ(readFile(log),
              "glyphboard: the connection to the Wayland compositor was lost; saving the store\n");
}

}  // namespace
