/*
 * Exercises an X11 window host end to end on one X server shared by the suite. It covers drawing
 * at scale 2, redrawing only on change, clicks and touches reaching a control, focus loss, resize
 * and zoom, shortcuts, ending the loop, serving the clipboard, and how soon clicks and a wait
 * source are handled. Each test starts from a RedControlWindow scene whose counter records the
 * control's events, hosted at scale 2, so the desktop window is 240 x 160 pixels. Events are built
 * as the server's bytes and handed over with push, which runs no frame, so tests follow it with
 * runFrames or run.
 */
#include "window/X11WindowHost.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "platform/render/PixelExpectations.h"
#include "platform/window/PipeWaitSource.h"
#include "platform/window/RedControlWindow.h"
#include "platform/window/X11TestDisplay.h"
#include "platform/window/X11TestEvents.h"
#include "platform/window/XvfbServer.h"
#include "quartzcore/CADisplayLink.h"
#include "uikit/UIColor.h"
#include "uikit/UIControl.h"
#include "uikit/UIWindow.h"
#include "window/WindowClipboard.h"
#include "window/WindowZoom.h"
#include "window/X11WindowHostProbe.h"

namespace {

using Events = X11TestEvents;

// A white 120 x 80 window with a red control whose left edge lies on a half point, run on
// the machine's clock by a host on an X server of the test's own, which is given its input
// as the server would send it.
class X11WindowHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new XvfbServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server for the window: " << server_->failure();
        }
        setenv("DISPLAY", server_->display().c_str(), 1);
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        // The control spans x 20.5 to 60.5 and y 10 to 40 in points.
        const RedControlWindow scene(CGSizeMake(120, 80), CGRectMake(20.5, 10, 40, 30));
        window_ = scene.window;
        control_ = scene.control;
        counter_ = scene.counter;
        X11WindowHost::Options options;
        options.title = "X11WindowHostTest";
        options.scale = 2;
        host_ = std::make_unique<X11WindowHost>(window_, options);
        x_.emplace(server_->display());
        // Zero when the server lacks the input extension; PointersBecomeTouches then skips.
        opcode_ = X11TestEvents::inputOpcode(server_->display());
    }

    void TearDown() override {
        host_.reset();
        control_.reset();
        window_.reset();
        x_.reset();
        NSRunLoop::resetMainRunLoop();
        // The server itself is left running for the next test.
        unsetenv("DISPLAY");
    }

    void push(const std::vector<Events::Bytes>& events) {
        for (const Events::Bytes& event : events) {
            X11WindowHostProbe(*host_).deliverEvent(event);
        }
    }

    // A finger at a place in the desktop window's pixels.
    Events::Bytes finger(std::uint16_t type, std::uint32_t id, double x, double y) const {
        return Events::touch(opcode_, type, id, x, y);
    }

    unsigned keycode(unsigned long keysym) const { return x_->keycodeOf(keysym); }

    static XvfbServer* server_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIControl> control_;
    std::shared_ptr<ControlEventCounter> counter_;
    std::unique_ptr<X11WindowHost> host_;
    std::optional<X11TestDisplay> x_;
    std::uint8_t opcode_ = 0;
};

XvfbServer* X11WindowHostTest::server_ = nullptr;

TEST_F(X11WindowHostTest, DrawsTheWindowSharplyAtTheRequestedScale) {
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(2));
    // The check allows a drawing scale above the requested 2.
    EXPECT_GE(host_->drawingScale(), 2);
    EXPECT_EQ(X11WindowHostProbe(*host_).framesDrawn(), 1);
    // At two pixels a point the control's half-point edge falls between pixels.
    EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).lastFramePixel(CGPointMake(20.6, 25)),
                          {255, 0, 0, 255}));
    // 20.4 points is pixel 40.8, inside pixel 40, left of the control's edge at pixel 41, so it
    // stays white; 20.6 lands in pixel 41.2, which is red.
    EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).lastFramePixel(CGPointMake(20.4, 25)),
                          {255, 255, 255, 255}));
    EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).lastFramePixel(CGPointMake(5, 5)),
                          {255, 255, 255, 255}));
}

TEST_F(X11WindowHostTest, DrawsAgainOnlyWhenTheWindowChanged) {
    // Three frames first, so the initial draw is already counted in drawn; only the recolour may
    // add a frame in the next three.
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(3));
    const int drawn = X11WindowHostProbe(*host_).framesDrawn();
    control_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(3));
    EXPECT_EQ(X11WindowHostProbe(*host_).framesDrawn(), drawn + 1);
    EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).lastFramePixel(CGPointMake(40, 25)),
                          {0, 0, 255, 255}));
}

TEST_F(X11WindowHostTest, PointersBecomeTouches) {
    if (opcode_ == 0) {
        GTEST_SKIP() << "the X server has no input extension for touches";
    }
    struct Case {
        const char* name;
        std::vector<Events::Bytes> events;
        int upInside;
    };
    // The window is 240 x 160 pixels: two a point.
    const Case cases[] = {
        {"left click on the control",
         {Events::button(true, 1, 80, 50), Events::button(false, 1, 80, 50)},
         1},
        {"left click beside the control",
         {Events::button(true, 1, 10, 10), Events::button(false, 1, 10, 10)},
         0},
        {"right click on the control",
         {Events::button(true, 3, 80, 50), Events::button(false, 3, 80, 50)},
         0},
        {"finger on the control",
         {finger(XCB_INPUT_TOUCH_BEGIN, 7, 80, 50), finger(XCB_INPUT_TOUCH_END, 7, 80, 50)},
         1},
        {"finger beside the control",
         {finger(XCB_INPUT_TOUCH_BEGIN, 7, 216, 144), finger(XCB_INPUT_TOUCH_END, 7, 216, 144)},
         0},
        {"two fingers on the control at once",
         {finger(XCB_INPUT_TOUCH_BEGIN, 1, 72, 48), finger(XCB_INPUT_TOUCH_BEGIN, 2, 96, 48),
          finger(XCB_INPUT_TOUCH_END, 2, 96, 48), finger(XCB_INPUT_TOUCH_END, 1, 72, 48)},
         1},
    };
    // Pixels halve to points. (80, 50) is (40, 25), inside the control; (10, 10) is (5, 5) and
    // (216, 144) is (108, 72), both outside it. The two fingers at (36, 24) and (48, 24) both lie
    // on the control yet count one touch up inside, and a right click counts none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case, so each count belongs to that case alone.
        counter_->upInside = 0;
        push(c.events);
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
        EXPECT_EQ(counter_->upInside, c.upInside);
    }
}

TEST_F(X11WindowHostTest, LosingFocusResignsActiveAndCancelsTheTouch) {
    int resigned = 0;
    // The observer is keyed by the address of resigned and removed before the checks, so it does
    // not outlive the local.
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        &resigned, [&resigned](const NSNotification&) { ++resigned; },
        UIApplicationWillResignActiveNotification, nullptr);
    push({Events::button(true, 1, 80, 50)});
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    // Focus is lost while the button is held, so the later release over the control must cancel
    // the touch instead of counting a touch up inside.
    push({Events::focusOut(), Events::button(false, 1, 80, 50)});
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    NSNotificationCenter::defaultCenter().removeObserver(&resigned);
    EXPECT_EQ(resigned, 1);
    EXPECT_EQ(counter_->cancelled, 1);
    EXPECT_EQ(counter_->upInside, 0);
}

TEST_F(X11WindowHostTest, ResizingTheDesktopWindowZoomsTheWindowWithoutResizingIt) {
    std::vector<CGSize> told;
    // Resizing the desktop window must never reach this handler; told is checked for emptiness at
    // the end.
    host_->setInput({.resized = [&told](CGSize size) { told.push_back(size); }});
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    EXPECT_EQ(host_->zoom(), 1);
    struct Case {
        const char* name;
        CGSize size;
        CGFloat drawingScale;
        CGFloat zoom;
        // A click on the control's middle, which lies at (40, 25) of the window.
        CGPoint controlMiddle;
    };
    // The picture is scaled to fit and centred. 360 x 240 gives 3 pixels a point, with the middle
    // at (120, 75). 480 x 160 fits at 2 and leaves a 120 pixel margin on the left, so x is 120 +
    // 80 = 200. 240 x 400 leaves (400 - 160) / 2 = 120 above, so y is 170. 60 x 40 fits at 0.5,
    // giving (20, 12.5), truncated to 12.
    const Case cases[] = {
        {"half as large again", CGSizeMake(360, 240), 3, 1.5, CGPointMake(120, 75)},
        {"wider than the keyboard", CGSizeMake(480, 160), 2, 1, CGPointMake(200, 50)},
        {"taller than the keyboard", CGSizeMake(240, 400), 2, 1, CGPointMake(80, 170)},
        {"smaller than the smallest zoom", CGSizeMake(60, 40), 0.5, 0.5, CGPointMake(20, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push({Events::configure(static_cast<int>(c.size.width), static_cast<int>(c.size.height))});
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
        EXPECT_EQ(host_->drawingScale(), c.drawingScale);
        EXPECT_EQ(host_->zoom(), c.zoom);
        // The window keeps its 120 x 80 point bounds at every size; only the pixels a point
        // change.
        EXPECT_EQ(window_->bounds().size.width, 120);
        EXPECT_EQ(window_->bounds().size.height, 80);
        counter_->upInside = 0;
        const int x = static_cast<int>(c.controlMiddle.x);
        const int y = static_cast<int>(c.controlMiddle.y);
        push({Events::button(true, 1, x, y), Events::button(false, 1, x, y)});
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
        EXPECT_EQ(counter_->upInside, 1);
    }
    EXPECT_TRUE(told.empty());
}

TEST_F(X11WindowHostTest, AZoomResizesTheDesktopWindowAroundTheKeyboard) {
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    EXPECT_EQ(X11WindowHostProbe(*host_).windowSize().width, 240);
    struct Case {
        CGFloat zoom;
        CGSize size;
        CGFloat drawingScale;
    };
    const Case cases[] = {
        {1.5, CGSizeMake(360, 240), 3},
        {0.1, CGSizeMake(120, 80), 1},
        {1, CGSizeMake(240, 160), 2},
    };
    // A zoom of 0.1 is clamped, giving 120 x 80 pixels at one pixel a point, and zoom reports the
    // clamped value; the last case returns the window to 240 x 160.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        host_->setZoom(c.zoom);
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(2));
        EXPECT_EQ(X11WindowHostProbe(*host_).windowSize().width, c.size.width);
        EXPECT_EQ(X11WindowHostProbe(*host_).windowSize().height, c.size.height);
        EXPECT_EQ(host_->drawingScale(), c.drawingScale);
        EXPECT_EQ(host_->zoom(), WindowZoom::clamped(c.zoom));
        EXPECT_EQ(window_->bounds().size.width, 120);
    }
}

TEST_F(X11WindowHostTest, ShortcutsNameKeysWithModifiers) {
    struct Case {
        const char* keys;
        bool accepted;
        unsigned long keysym;
        std::uint16_t modifiers;
    };
    // Names match regardless of case, and alt is Mod1. An extra Mod2 bit in the state still
    // matches Ctrl+Shift+C. An unknown modifier, an unknown key or no key at all is refused.
    const Case cases[] = {
        {"ctrl+d", true, XK_d, XCB_MOD_MASK_CONTROL},
        {"Ctrl+Shift+C", true, XK_c, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2},
        {"alt+F5", true, XK_F5, XCB_MOD_MASK_1},
        {"escape", true, XK_Escape, 0},
        {"hyper+d", false, XK_d, 0},
        {"ctrl+nosuchkey", false, 0, XCB_MOD_MASK_CONTROL},
        {"ctrl+", false, 0, XCB_MOD_MASK_CONTROL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        int ran = 0;
        EXPECT_EQ(host_->addShortcut(c.keys, [&ran] { ++ran; }), c.accepted);
        if (!c.accepted) {
            continue;
        }
        const unsigned key = keycode(c.keysym);
        ASSERT_NE(key, 0u);
        // Without its modifiers the key is no shortcut; with them it is, once.
        if (c.modifiers != 0) {
            push({Events::key(true, key, 0), Events::keyRelease(key)});
        }
        push({Events::key(true, key, c.modifiers), Events::keyRelease(key)});
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
        EXPECT_EQ(ran, 1);
        host_->addShortcut(c.keys, nullptr);
    }
}

TEST_F(X11WindowHostTest, EscapeEndsTheLoop) {
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    // A press alone is enough; no release is sent.
    push({Events::key(true, keycode(XK_Escape), 0)});
    // runFrames returns false once the loop has ended, here within five frames.
    EXPECT_FALSE(X11WindowHostProbe(*host_).runFrames(5));
    EXPECT_FALSE(host_->isRunning());
}

TEST_F(X11WindowHostTest, QuitEndsTheLoopWithItsStatus) {
    host_->addShortcut("ctrl+q", [this] { host_->quit(4); });
    // The shortcut is delivered before run starts; run handles it and returns the status passed to
    // quit.
    push({Events::key(true, keycode(XK_q), XCB_MOD_MASK_CONTROL)});
    EXPECT_EQ(host_->run(), 4);
}

TEST_F(X11WindowHostTest, CopiesTextToTheClipboard) {
    ASSERT_TRUE(host_->clipboard()->setText("α → ☀︎"));
    // Another client asks for it while the window serves it from its loop.
    auto copied = std::async(std::launch::async, [this] { return x_->clipboardText(); });
    while (copied.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
    }
    const std::optional<std::string> text = copied.get();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "α → ☀︎");
}

// While frames run, a click that comes after a frame is handled at once, so that what it
// does (a key typing into another application) does not wait for the next frame's start.
TEST_F(X11WindowHostTest, AClickBetweenFramesIsHandledBeforeTheNextFrame) {
    int frames = 0;
    std::int64_t clicked = 0;
    // The link keeps frames coming at the display's pace; during its third frame the
    // click comes, to be handled after that frame is drawn.
    const auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink&) {
        // The click is pushed inside the third frame's callback, and its time is taken there. The
        // counter's own time for the touch up inside must fall within 5 ms of that time.
        ++frames;
        if (frames == 3) {
            push({Events::button(true, 1, 80, 50), Events::button(false, 1, 80, 50)});
            clicked = NSRunLoop::mainRunLoop().nowNanoseconds();
        }
        if (frames == 8) {
            // Quitting at frame 8 leaves several frames after the click, so a click handled only
            // at a later frame's start would still be counted, but too late for the check.
            host_->quit(0);
        }
    });
    link->addToRunLoopForMode(NSRunLoop::mainRunLoop(), NSRunLoopCommonModes);
    EXPECT_EQ(host_->run(), 0);
    link->invalidate();
    ASSERT_EQ(counter_->upInside, 1);
    ASSERT_GT(clicked, 0);
    // The next frame starts a refresh (about 17 ms) after the last.
    EXPECT_LT(counter_->upInsideNanoseconds - clicked, 5'000'000);
}

// The loop wakes for its wait source while idle, long before other work would wake it.
TEST_F(X11WindowHostTest, AnIdleLoopServesItsWaitSourceAtOnce) {
    PipeWaitSource pipe;
    ASSERT_TRUE(pipe.isOpen());
    host_->setWaitSource(pipe.source(*host_));
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(2));
    NSRunLoop::mainRunLoop().scheduleAfter(0.05, [&pipe] { pipe.writeByte(); });
    // The loop ends as soon as the source has its byte, long before the guard is due.
    const std::int64_t guardTime = NSRunLoop::mainRunLoop().nowNanoseconds() + 5'000'000'000;
    const auto guard = NSRunLoop::mainRunLoop().scheduleAfter(5, [this] { host_->quit(99); });
    EXPECT_EQ(host_->run(), 1);
    // guardTime - 4 s is one second after the loop started, so the byte written 50 ms in must end
    // the loop well within that.
    EXPECT_LT(NSRunLoop::mainRunLoop().nowNanoseconds(), guardTime - 4'000'000'000);
    NSRunLoop::mainRunLoop().cancel(guard);
    // Exactly the one byte written was read.
    EXPECT_EQ(pipe.bytesRead(), 1);
    EXPECT_TRUE(pipe.pairedOnOneThread());
}

}  // namespace
