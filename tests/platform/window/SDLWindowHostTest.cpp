/*
 * Exercises SDLWindowHost as a whole on the dummy video driver with the steady clock. The tests
 * cover drawing at a scale, drawing again only on change, turning mouse and finger input into
 * control touches, and focus loss. They also cover resizing and zooming the desktop window,
 * shortcuts, quitting, the clipboard, handling a click between frames and an idle wait source. The
 * fixture builds a RedControlWindow scene whose counter records the control's events, and a host
 * asked for scale 2. Queued events take effect only when runFrames or run drives the loop.
 */
#include "window/SDLWindowHost.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "foundation/SteadyClock.h"
#include "platform/render/PixelExpectations.h"
#include "platform/window/PipeWaitSource.h"
#include "platform/window/RedControlWindow.h"
#include "quartzcore/CADisplayLink.h"
#include "uikit/UIColor.h"
#include "uikit/UIControl.h"
#include "uikit/UIWindow.h"
#include "window/WindowZoom.h"

namespace {

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // clicks is 1, so each press is a single click.
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Finger coordinates are fractions of the window from 0 to 1, as SDL gives them; the tests divide
// point positions by 120 and 80 to get them.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Notes when the control it is the target of was tapped, on the run loop's clock.
SDL_Event windowEvent(Uint8 kind, int data1 = 0, int data2 = 0) {
    // For SDL_WINDOWEVENT_SIZE_CHANGED, data1 and data2 carry the new width and height, as the
    // resize test uses them.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event keyDown(SDL_Keycode key, Uint16 modifiers) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

// A white 120 x 80 window with a red control whose left edge lies on a half point, run on
// the machine's clock by a host on the video system's display-less driver.
class SDLWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        // The control starts at x = 20.5, which is mid-pixel at one pixel a point but the pixel
        // boundary 41 at two pixels a point.
        const RedControlWindow scene(CGSizeMake(120, 80), CGRectMake(20.5, 10, 40, 30));
        window_ = scene.window;
        control_ = scene.control;
        counter_ = scene.counter;
        SDLWindowHost::Options options;
        options.title = "SDLWindowHostTest";
        // Two pixels a point, so the tests expect the desktop window to start at 240 x 160, twice
        // the UIWindow's 120 x 80.
        options.scale = 2;
        try {
            host_ = std::make_unique<SDLWindowHost>(window_, options);
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << "no window under the dummy video driver: " << error.what();
        }
    }

    void TearDown() override {
        // The host goes first, then the control and window it shows, and the run loop last.
        host_.reset();
        control_.reset();
        window_.reset();
        NSRunLoop::resetMainRunLoop();
    }

    // Unlike the input test's push, this only queues events, and the caller runs frames
    // afterwards.
    void push(std::vector<SDL_Event> events) {
        for (SDL_Event& event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }

    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIControl> control_;
    std::shared_ptr<ControlEventCounter> counter_;
    std::unique_ptr<SDLWindowHost> host_;
};

TEST_F(SDLWindowHostTest, DrawsTheWindowSharplyAtTheRequestedScale) {
    ASSERT_TRUE(host_->runFrames(2));
    // The drawing scale may exceed what was asked, so only a lower bound is checked.
    EXPECT_GE(host_->drawingScale(), 2);
    // Two frames ran but only one was drawn, since nothing changed after the first.
    EXPECT_EQ(host_->framesDrawn(), 1);
    // At two pixels a point the control's half-point edge falls between pixels.
    EXPECT_TRUE(PixelNear(host_->lastFramePixel(CGPointMake(20.6, 25)), {255, 0, 0, 255}));
    EXPECT_TRUE(PixelNear(host_->lastFramePixel(CGPointMake(20.4, 25)), {255, 255, 255, 255}));
    EXPECT_TRUE(PixelNear(host_->lastFramePixel(CGPointMake(5, 5)), {255, 255, 255, 255}));
}

TEST_F(SDLWindowHostTest, DrawsAgainOnlyWhenTheWindowChanged) {
    // The count taken after these frames already includes the first drawing.
    ASSERT_TRUE(host_->runFrames(3));
    const int drawn = host_->framesDrawn();
    control_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
    ASSERT_TRUE(host_->runFrames(3));
    // One colour change gives exactly one more drawn frame over three run frames.
    EXPECT_EQ(host_->framesDrawn(), drawn + 1);
    EXPECT_TRUE(PixelNear(host_->lastFramePixel(CGPointMake(40, 25)), {0, 0, 255, 255}));
}

TEST_F(SDLWindowHostTest, PointersBecomeTouches) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        int upInside;
    };
    // Mouse positions are desktop pixels at scale 2, so (80, 50) is the control's middle (40, 25)
    // and (10, 10) is (5, 5), outside it. The fingers at 0.3 and 0.4 land at about (36, 24) and
    // (48, 24), inside the control, and together they are expected to give one touch up inside. A
    // right click never gives one.
    const Case cases[] = {
        {"left click on the control",
         {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 80, 50),
          mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 80, 50)},
         1},
        {"left click beside the control",
         {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10),
          mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10)},
         0},
        {"right click on the control",
         {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 80, 50),
          mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 80, 50)},
         0},
        {"finger on the control, in fractions of the window",
         {finger(SDL_FINGERDOWN, 7, 40.0f / 120, 25.0f / 80),
          finger(SDL_FINGERUP, 7, 40.0f / 120, 25.0f / 80)},
         1},
        {"finger beside the control",
         {finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f), finger(SDL_FINGERUP, 7, 0.9f, 0.9f)},
         0},
        {"two fingers on the control at once",
         {finger(SDL_FINGERDOWN, 1, 0.3f, 0.3f), finger(SDL_FINGERDOWN, 2, 0.4f, 0.3f),
          finger(SDL_FINGERUP, 2, 0.4f, 0.3f), finger(SDL_FINGERUP, 1, 0.3f, 0.3f)},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is reset for each case, since one host and one control serve all cases.
        counter_->upInside = 0;
        push(c.events);
        ASSERT_TRUE(host_->runFrames(1));
        EXPECT_EQ(counter_->upInside, c.upInside);
    }
}

TEST_F(SDLWindowHostTest, LosingFocusResignsActiveAndCancelsTheTouch) {
    int resigned = 0;
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        &resigned, [&resigned](const NSNotification&) { ++resigned; },
        UIApplicationWillResignActiveNotification, nullptr);
    // The press starts a touch on the control that the focus loss must cancel.
    push({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 80, 50)});
    ASSERT_TRUE(host_->runFrames(1));
    // The focus loss and the release are handled in the same frame, focus loss first, so the
    // release finds the touch cancelled and no touch up inside is counted.
    push({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 80, 50)});
    ASSERT_TRUE(host_->runFrames(1));
    // The address of resigned is the observer token; removing it before the test returns leaves no
    // observer holding a reference to the local.
    NSNotificationCenter::defaultCenter().removeObserver(&resigned);
    EXPECT_EQ(resigned, 1);
    EXPECT_EQ(counter_->cancelled, 1);
    EXPECT_EQ(counter_->upInside, 0);
}

TEST_F(SDLWindowHostTest, ResizingTheDesktopWindowZoomsTheWindowWithoutResizingIt) {
    std::vector<CGSize> told;
    host_->setResizeHandler([&told](CGSize size) { told.push_back(size); });
    ASSERT_TRUE(host_->runFrames(1));
    EXPECT_EQ(host_->zoom(), 1);
    struct Case {
        const char* name;
        CGSize size;
        CGFloat drawingScale;
        CGFloat zoom;
        // A click on the control's middle, which lies at (40, 25) of the window.
        CGPoint controlMiddle;
    };
    // In each row the drawing scale is the smaller of width / 120 and height / 80, and the zoom is
    // that scale over the requested 2, held at 0.5 in the last row. For 480 x 160 the content is
    // 240 x 160, and the middle x = (480 - 240) / 2 + 40 x 2 = 200 fits content centred in the
    // spare width. The taller row gives y = (400 - 160) / 2 + 50 = 170. In the last row 25 x 0.5 =
    // 12.5 truncates to 12.
    const Case cases[] = {
        {"half as large again", CGSizeMake(360, 240), 3, 1.5, CGPointMake(120, 75)},
        {"wider than the keyboard", CGSizeMake(480, 160), 2, 1, CGPointMake(200, 50)},
        {"taller than the keyboard", CGSizeMake(240, 400), 2, 1, CGPointMake(80, 170)},
        {"smaller than the smallest zoom", CGSizeMake(60, 40), 0.5, 0.5, CGPointMake(20, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        push({windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, static_cast<int>(c.size.width),
                          static_cast<int>(c.size.height))});
        ASSERT_TRUE(host_->runFrames(1));
        EXPECT_EQ(host_->drawingScale(), c.drawingScale);
        EXPECT_EQ(host_->zoom(), c.zoom);
        // The UIWindow keeps its 120 x 80 bounds at every size; only the scale it is drawn at
        // changes.
        EXPECT_EQ(window_->bounds().size.width, 120);
        EXPECT_EQ(window_->bounds().size.height, 80);
        counter_->upInside = 0;
        const int x = static_cast<int>(c.controlMiddle.x);
        const int y = static_cast<int>(c.controlMiddle.y);
        push({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y),
              mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y)});
        ASSERT_TRUE(host_->runFrames(1));
        // Each click at the scaled middle is expected to reach the control.
        EXPECT_EQ(counter_->upInside, 1);
    }
    // None of these resizes reached the resize handler.
    EXPECT_TRUE(told.empty());
}

TEST_F(SDLWindowHostTest, AZoomResizesTheDesktopWindowAroundTheKeyboard) {
    ASSERT_TRUE(host_->runFrames(1));
    EXPECT_EQ(host_->windowSize().width, 240);
    struct Case {
        CGFloat zoom;
        CGSize size;
        CGFloat drawingScale;
    };
    // Zoom 1.5 is expected to give 120 x 80 x 2 x 1.5 = 360 x 240 at scale 3. The expected 120 x
    // 80 at scale 1 for 0.1 fits a zoom clamped to 0.5. Zoom 1 returns to 240 x 160.
    const Case cases[] = {
        {1.5, CGSizeMake(360, 240), 3},
        {0.1, CGSizeMake(120, 80), 1},
        {1, CGSizeMake(240, 160), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        host_->setZoom(c.zoom);
        ASSERT_TRUE(host_->runFrames(2));
        EXPECT_EQ(host_->windowSize().width, c.size.width);
        EXPECT_EQ(host_->windowSize().height, c.size.height);
        EXPECT_EQ(host_->drawingScale(), c.drawingScale);
        // The reported zoom is compared with WindowZoom::clamped of the request, not with the
        // request itself.
        EXPECT_EQ(host_->zoom(), WindowZoom::clamped(c.zoom));
        EXPECT_EQ(window_->bounds().size.width, 120);
    }
}

TEST_F(SDLWindowHostTest, ShortcutsNameKeysWithModifiers) {
    struct Case {
        const char* keys;
        bool accepted;
        SDL_Keycode key;
        Uint16 modifiers;
    };
    // Ctrl+Shift+C is pressed with Num Lock on, which must not stop the match. "escape" needs no
    // modifier, so no bare press is pushed before it. Refused names are skipped before any key is
    // pressed.
    const Case cases[] = {
        {"ctrl+d", true, SDLK_d, KMOD_LCTRL},
        {"Ctrl+Shift+C", true, SDLK_c, KMOD_RCTRL | KMOD_LSHIFT | KMOD_NUM},
        {"alt+F5", true, SDLK_F5, KMOD_RALT},
        {"escape", true, SDLK_ESCAPE, KMOD_NONE},
        {"hyper+d", false, SDLK_d, KMOD_NONE},
        {"ctrl+nosuchkey", false, SDLK_UNKNOWN, KMOD_LCTRL},
        {"ctrl+", false, SDLK_UNKNOWN, KMOD_LCTRL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        int ran = 0;
        EXPECT_EQ(host_->addShortcut(c.keys, [&ran] { ++ran; }), c.accepted);
        if (!c.accepted) {
            continue;
        }
        // Without its modifiers the key is no shortcut; with them it is, once.
        if (c.modifiers != KMOD_NONE) {
            // The bare press must not run the action, so ran == 1 afterwards shows that only the
            // modified press counted.
            push({keyDown(c.key, KMOD_NONE)});
        }
        push({keyDown(c.key, c.modifiers)});
        ASSERT_TRUE(host_->runFrames(1));
        EXPECT_EQ(ran, 1);
        host_->addShortcut(c.keys, nullptr);
    }
}

TEST_F(SDLWindowHostTest, EscapeEndsTheLoop) {
    ASSERT_TRUE(host_->runFrames(1));
    push({keyDown(SDLK_ESCAPE, KMOD_NONE)});
    // runFrames returns false once Escape has stopped the loop, even with frames left to run.
    EXPECT_FALSE(host_->runFrames(5));
    EXPECT_FALSE(host_->isRunning());
}

TEST_F(SDLWindowHostTest, QuitEndsTheLoopWithItsStatus) {
    // The status given to quit becomes the value run returns.
    host_->addShortcut("ctrl+q", [this] { host_->quit(4); });
    push({keyDown(SDLK_q, KMOD_LCTRL)});
    EXPECT_EQ(host_->run(), 4);
}

TEST_F(SDLWindowHostTest, CopiesTextToTheClipboard) {
    // Multi-byte UTF-8 characters check that the text comes back byte for byte.
    ASSERT_TRUE(host_->setClipboardText("α → ☀︎"));
    char* copied = SDL_GetClipboardText();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::string(copied), "α → ☀︎");
    // SDL_GetClipboardText returns a copy that must be freed with SDL_free.
    SDL_free(copied);
}

// While frames run, a click that comes after a frame is handled at once, so that what it
// does (a key typing into another application) does not wait for the next frame's start.
TEST_F(SDLWindowHostTest, AClickBetweenFramesIsHandledBeforeTheNextFrame) {
    int frames = 0;
    std::int64_t clicked = 0;
    // The link keeps frames coming at the display's pace; during its third frame the
    // click comes, to be handled after that frame is drawn.
    const auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink&) {
        ++frames;
        if (frames == 3) {
            push({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 80, 50),
                  mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 80, 50)});
            // The run loop's clock is read right after the push; the control's upInsideNanoseconds
            // is measured against it.
            clicked = NSRunLoop::mainRunLoop().nowNanoseconds();
        }
        if (frames == 8) {
            // Quitting on the eighth frame leaves several frames for the click to be handled
            // before the loop ends.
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

// Where the window system gives no descriptor to wait on, the loop still wakes for its
// wait source while idle.
TEST_F(SDLWindowHostTest, AnIdleLoopServesItsWaitSourceWithoutADisplayConnection) {
    PipeWaitSource pipe;
    ASSERT_TRUE(pipe.isOpen());
    host_->setWaitSource(pipe.source(*host_));
    ASSERT_TRUE(host_->runFrames(2));
    // After 50 ms a byte goes into the pipe, and the test expects run to return 1.
    NSRunLoop::mainRunLoop().scheduleAfter(0.05, [&pipe] { pipe.writeByte(); });
    // The loop ends as soon as the source has its byte, long before the guard is due.
    const std::int64_t guardTime = NSRunLoop::mainRunLoop().nowNanoseconds() + 5'000'000'000;
    // The guard quits with 99 after 5 s, so a loop that never wakes still ends, and its status
    // shows which of the two ended it.
    const auto guard = NSRunLoop::mainRunLoop().scheduleAfter(5, [this] { host_->quit(99); });
    EXPECT_EQ(host_->run(), 1);
    // Ending more than 4 s before the guard's time means the run ended within a second of the
    // guard being set.
    EXPECT_LT(NSRunLoop::mainRunLoop().nowNanoseconds(), guardTime - 4'000'000'000);
    NSRunLoop::mainRunLoop().cancel(guard);
    // The source read exactly the one byte that was written.
    EXPECT_EQ(pipe.bytesRead(), 1);
    EXPECT_TRUE(pipe.pairedOnOneThread());
}

}  // namespace
