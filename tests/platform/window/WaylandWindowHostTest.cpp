#include "window/KeptPictureSurface.h"
#include "window/WaylandWindowHost.h"
#include "window/WaylandWindowHostProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/HeadlessSway.h"
#include "app/ProcessWaiting.h"
#include "app/ScopedEnvironment.h"
#include "app/WaylandScreenshot.h"
#include "app/WaylandVirtualPointer.h"
#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "platform/render/PixelExpectations.h"
#include "platform/window/RedControlWindow.h"
#include "quartzcore/CADisplayLink.h"
#include "render/FrameCache.h"
#include "uikit/UIColor.h"
#include "uikit/UIControl.h"
#include "uikit/UIScrollView.h"
#include "uikit/UIWindow.h"

namespace {

constexpr int kOutputWidth = 1024;
constexpr int kOutputHeight = 768;
constexpr int kWindowWidth = 120;
constexpr int kWindowHeight = 80;

// A white 120 x 80 window with a red control, shown as a panel of a headless sway of the
// test's own, on the machine's clock.
class WaylandWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        sway_ = std::make_unique<HeadlessSway>(swayOptions());
        if (!sway_->isRunning()) {
            GTEST_SKIP() << "no Wayland compositor: " << sway_->failure();
        }
        environment_ = std::make_unique<ScopedEnvironment>(sway_->clientEnvironment());
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        const RedControlWindow scene(CGSizeMake(kWindowWidth, kWindowHeight),
                                     CGRectMake(20, 10, 40, 30));
        window_ = scene.window;
        control_ = scene.control;
        counter_ = scene.counter;
        host_ = std::make_unique<WaylandWindowHost>(window_, WaylandWindowHost::Options{});
    }

    virtual HeadlessSway::Options swayOptions() const { return {}; }

    void TearDown() override {
        host_.reset();
        control_.reset();
        window_.reset();
        NSRunLoop::resetMainRunLoop();
        environment_.reset();
    }

    // Runs frames until the condition holds; false when it did not within the seconds.
    template <typename Condition>
    bool runUntil(Condition condition, double seconds = 10) {
        return eventually(
            [&] {
                WaylandWindowHostProbe(*host_).runFrames(1);
                return condition();
            },
            seconds);
    }

    // The seat's virtual pointer resting on the point of the window, once the window shows;
    // none, with the reason as a failure, where it cannot be had.
    std::unique_ptr<WaylandVirtualPointer> pointerOnWindow(int x, int y) {
        if (!runUntil([this] { return WaylandWindowHostProbe(*host_).framesDrawn() >= 1; })) {
            ADD_FAILURE() << "the window was never drawn";
            return nullptr;
        }
        auto pointer = std::make_unique<WaylandVirtualPointer>(kOutputWidth, kOutputHeight);
        if (!pointer->isReady()) {
            ADD_FAILURE() << pointer->failure();
            return nullptr;
        }
        WaylandWindowHostProbe(*host_).runFrames(2);
        const auto [onScreenX, onScreenY] = onScreen(x, y);
        pointer->moveTo(onScreenX, onScreenY);
        return pointer;
    }

    // A point of the window on the compositor's layout: the panel lies centred on the
    // bottom edge.
    static std::pair<int, int> onScreen(int x, int y) {
        return {(kOutputWidth - kWindowWidth) / 2 + x, kOutputHeight - kWindowHeight + y};
    }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<ScopedEnvironment> environment_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIControl> control_;
    std::shared_ptr<ControlEventCounter> counter_;
    std::unique_ptr<WaylandWindowHost> host_;
};

TEST_F(WaylandWindowHostTest, ShowsTheWindowAndDrawsAgainOnlyWhenItChanged) {
    ASSERT_TRUE(runUntil([this] { return WaylandWindowHostProbe(*host_).framesDrawn() >= 1; }));
    EXPECT_EQ(host_->drawingScale(), 1);
    EXPECT_TRUE(PixelNear(WaylandWindowHostProbe(*host_).lastFramePixel(CGPointMake(40, 25)),
                          {255, 0, 0, 255}));
    EXPECT_TRUE(PixelNear(WaylandWindowHostProbe(*host_).lastFramePixel(CGPointMake(5, 5)),
                          {255, 255, 255, 255}));
    ASSERT_TRUE(WaylandWindowHostProbe(*host_).runFrames(5));
    const int shown = WaylandWindowHostProbe(*host_).framesDrawn();
    EXPECT_EQ(shown, 1);
    control_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
    ASSERT_TRUE(runUntil([&] { return WaylandWindowHostProbe(*host_).framesDrawn() > shown; }));
    EXPECT_TRUE(PixelNear(WaylandWindowHostProbe(*host_).lastFramePixel(CGPointMake(40, 25)),
                          {0, 0, 255, 255}));
}

// The picture kept from an earlier start shows on the compositor's screen before the first
// frame, which then replaces it whole; the handler of the first frame hears of that once.
TEST_F(WaylandWindowHostTest, ShowsAKeptPictureUntilTheFirstFrameReplacesIt) {
    const auto [width, height] = host_->keptPicture()->pixelSize();
    ASSERT_EQ(width, kWindowWidth);
    ASSERT_EQ(height, kWindowHeight);
    const auto pictureOf = [](int pictureWidth, int pictureHeight) {
        return FrameCache::Picture{
            pictureWidth, pictureHeight,
            std::vector<std::uint8_t>(static_cast<std::size_t>(pictureWidth) * pictureHeight * 4,
                                      0x80)};
    };
    EXPECT_FALSE(host_->keptPicture()->showPicture(pictureOf(width + 1, height)));
    std::vector<bool> told;
    host_->keptPicture()->setFirstFrameHandler(
        [&told](bool inputBefore) { told.push_back(inputBefore); });
    const FrameCache::Picture grey = pictureOf(width, height);
    ASSERT_TRUE(host_->keptPicture()->showPicture(grey));
    EXPECT_EQ(WaylandWindowHostProbe(*host_).framesDrawn(), 0);
    const std::optional<FrameCache::Picture> shown = host_->keptPicture()->shownPicture();
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(shown->pixels == grey.pixels);
    const auto [x, y] = onScreen(40, 25);
    int shots = 0;
    EXPECT_TRUE(eventually(
        [&] {
            const std::string path = sway_->folder() + "/kept-" + std::to_string(++shots) + ".png";
            const std::optional<WaylandScreenshot> shot = WaylandScreenshot::take(*sway_, path);
            return shot && shot->same(x, y, {128, 128, 128, 255});
        },
        10))
        << "the compositor never showed the picture";
    EXPECT_TRUE(told.empty());

    ASSERT_TRUE(runUntil([this] { return WaylandWindowHostProbe(*host_).framesDrawn() >= 1; }));
    EXPECT_EQ(told, std::vector<bool>{false});
    const std::optional<FrameCache::Picture> drawn = host_->keptPicture()->shownPicture();
    ASSERT_TRUE(drawn.has_value());
    // The control's red, in the buffer's blue, green, red order.
    const std::size_t red = (static_cast<std::size_t>(25) * width + 40) * 4;
    EXPECT_EQ(drawn->pixels[red + 2], 255);
    EXPECT_EQ(drawn->pixels[red + 1], 0);
    EXPECT_FALSE(host_->keptPicture()->showPicture(grey));
    WaylandWindowHostProbe(*host_).runFrames(3);
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(WaylandWindowHostTest, TheVirtualPointersClickIsATap) {
    std::vector<WindowHost::PointerActivity> activities;
    host_->setInput({.pointer = [&activities](WindowHost::PointerActivity activity, CGPoint) {
        activities.push_back(activity);
    }});
    const auto pointer = pointerOnWindow(40, 25);
    ASSERT_NE(pointer, nullptr);
    ASSERT_TRUE(runUntil([&] { return !activities.empty(); }));
    pointer->press();
    pointer->release();
    EXPECT_TRUE(runUntil([this] { return counter_->upInside == 1; }));
    EXPECT_EQ(activities.front(), WindowHost::PointerActivity::Hovered);
    EXPECT_NE(std::find(activities.begin(), activities.end(), WindowHost::PointerActivity::Pressed),
              activities.end());
    // Leaving the panel ends the hover.
    pointer->moveTo(10, 10);
    EXPECT_TRUE(runUntil([&] { return activities.back() == WindowHost::PointerActivity::Left; }));
}

// A mouse that the seat had before the panel started (as on any desktop) clicks it too:
// the seat tells its devices once, when it is bound.
TEST_F(WaylandWindowHostTest, APointerOlderThanThePanelClicksIt) {
    host_.reset();
    WaylandVirtualPointer pointer(kOutputWidth, kOutputHeight);
    ASSERT_TRUE(pointer.isReady()) << pointer.failure();
    host_ = std::make_unique<WaylandWindowHost>(window_, WaylandWindowHost::Options{});
    ASSERT_TRUE(runUntil([this] { return WaylandWindowHostProbe(*host_).framesDrawn() >= 1; }));
    const auto [x, y] = onScreen(40, 25);
    pointer.moveTo(x, y);
    pointer.press();
    pointer.release();
    EXPECT_TRUE(runUntil([this] { return counter_->upInside == 1; }));
}

TEST_F(WaylandWindowHostTest, TheWheelScrollsWhatIsUnderThePointer) {
    auto list = std::make_shared<UIScrollView>(CGRectMake(70, 0, 50, 80));
    list->setContentSize(CGSizeMake(50, 400));
    window_->addSubview(list);
    const auto pointer = pointerOnWindow(95, 40);
    ASSERT_NE(pointer, nullptr);
    // One click toward the user shows what lies below.
    pointer->scrollClicks(1);
    EXPECT_TRUE(runUntil([&] { return list->contentOffset().y == 40; })) << list->contentOffset().y;
}

TEST_F(WaylandWindowHostTest, AQuitAskedFromAnotherThreadEndsTheSleepingLoop) {
    ASSERT_TRUE(runUntil([this] { return WaylandWindowHostProbe(*host_).framesDrawn() >= 1; }));
    auto quitter = std::async(std::launch::async, [this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        host_->requestQuit();
    });
    EXPECT_EQ(host_->run(), 0);
    quitter.get();
    EXPECT_FALSE(host_->isRunning());
}

TEST_F(WaylandWindowHostTest, TakesNoKeysAndCannotSetTheClipboard) {
    EXPECT_FALSE(host_->addShortcut("ctrl+d", [] {}));
    EXPECT_EQ(host_->clipboard(), nullptr);
    EXPECT_EQ(host_->focusLoan(), nullptr);
    EXPECT_EQ(host_->panelFailure(), "");
}

TEST_F(WaylandWindowHostTest, ALostCompositorEndsTheLoopWithStatusOneAfterTheWork) {
    ASSERT_TRUE(runUntil([this] { return WaylandWindowHostProbe(*host_).framesDrawn() >= 1; }));
    int worked = 0;
    host_->setConnectionLostHandler([&worked] { ++worked; });
    sway_->stop(SIGKILL);
    EXPECT_EQ(host_->run(), 1);
    EXPECT_EQ(worked, 1);
}

// The compositor's output refreshes ten times a second, so that a frame lasts long enough to
// tell a click handled at once from one handled at the next frame.
class WaylandWindowHostSlowOutputTest : public WaylandWindowHostTest {
protected:
    HeadlessSway::Options swayOptions() const override {
        HeadlessSway::Options options;
        options.configuration = {"output HEADLESS-1 mode --custom 1024x768@10Hz"};
        return options;
    }
};

// While frames run, a click that comes after a frame is handled at once, so that what it
// does (a key typing into another application) does not wait for the next frame's start.
TEST_F(WaylandWindowHostSlowOutputTest, AClickBetweenFramesIsHandledBeforeTheNextFrame) {
    const auto pointer = pointerOnWindow(40, 25);
    ASSERT_NE(pointer, nullptr);
    WaylandWindowHostProbe(*host_).runFrames(2);
    int frames = 0;
    std::int64_t clicked = 0;
    std::int64_t frameStart = 0;
    std::int64_t period = 0;
    // The link keeps frames coming at the output's pace; during its third frame the click
    // comes, to be handled after that frame is drawn.
    const auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink&) {
        const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
        ++frames;
        if (frames == 3) {
            frameStart = now;
            pointer->press();
            pointer->release();
            clicked = NSRunLoop::mainRunLoop().nowNanoseconds();
        }
        if (frames == 4) {
            period = now - frameStart;
        }
        if (frames == 6) {
            host_->quit(0);
        }
    });
    link->addToRunLoopForMode(NSRunLoop::mainRunLoop(), NSRunLoopCommonModes);
    EXPECT_EQ(host_->run(), 0);
    link->invalidate();
    ASSERT_EQ(counter_->upInside, 1);
    ASSERT_GT(clicked, 0);
    // The frames keep the output's pace of a tenth of a second; the click is handled long
    // before the next.
    EXPECT_GT(period, 80'000'000);
    EXPECT_LT(counter_->upInsideNanoseconds - clicked, 40'000'000);
}

}  // namespace
