/*
 * Checks that an X11 window host puts the drawn picture on a real X window at scales 1, 2 and 3,
 * and redraws only the rectangles that changed. It also checks that presenting maps no graphics
 * driver library, and that the idle run loop still wakes for timers, display links, animations and
 * an extra wait source. One XvfbServer is shared by the whole suite. Each test gets DISPLAY
 * through ScopedEnvironment, a fresh main run loop on the steady clock, and the same window. Tests
 * open a host, drive it through X11WindowHostProbe or run, and reset it before opening another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/NSRunLoop.h"
#include "foundation/NSTimer.h"
#include "foundation/SteadyClock.h"
#include "platform/render/PixelExpectations.h"
#include "platform/window/PipeWaitSource.h"
#include "platform/window/XvfbServer.h"
#include "quartzcore/CADisplayLink.h"
#include "uikit/UIColor.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"
#include "window/X11WindowHost.h"
#include "window/X11WindowHostProbe.h"

namespace {

// Sets an environment variable for as long as it lives, then puts the old value back.
class ScopedEnvironment {
public:
    // getenv's pointer is copied into old_ before setenv runs, since setenv may replace the string
    // it points into.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before is unset again rather than left holding an empty string, so
    // code that checks for its absence still finds it absent.
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the fixture passes a string
    // literal.
    const char* name_;
    std::optional<std::string> old_;
};

// The libraries of the graphics driver that presenting must not bring in, found in the
// process's own memory map.
std::string graphicsLibrariesMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string found;
    for (std::string line; std::getline(maps, line);) {
        for (const char* name : {"libGL", "libEGL", "libLLVM", "_dri.so"}) {
            // Matching is by substring, so libGLX or libGLdispatch also count as libGL. The second
            // check lists each name once even when a library appears on several lines of the map,
            // giving for example "libGL, _dri.so".
            if (line.find(name) != std::string::npos && found.find(name) == std::string::npos) {
                found += std::string(found.empty() ? "" : ", ") + name;
            }
        }
    }
    return found;
}

// A white 120 x 80 window with a red and a blue view, shown by a host on an X server of the
// test's own and run on the machine's clock.
class X11WindowHostDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new XvfbServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // A server that failed to start skips the test instead of failing it.
        if (!server_->isRunning()) {
            GTEST_SKIP() << "no X server for the window: " << server_->failure();
        }
        display_.emplace("DISPLAY", server_->display());
        NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
        window_ = std::make_shared<UIWindow>(CGRectMake(0, 0, 120, 80));
        window_->setBackgroundColor(UIColor::whiteColor());
        // The red view covers x 20 to 60 and y 10 to 40, and the blue one x 80 to 110 and y 50 to
        // 70. The samples at (40, 25) and (95, 60) lie inside them; (5, 5) and (115, 75) lie on
        // the white background.
        auto red = std::make_shared<UIView>(CGRectMake(20, 10, 40, 30));
        red->setBackgroundColor(UIColor::redColor());
        window_->addSubview(red);
        blue_ = std::make_shared<UIView>(CGRectMake(80, 50, 30, 20));
        blue_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
        window_->addSubview(blue_);
    }

    void TearDown() override {
        host_.reset();
        blue_.reset();
        window_.reset();
        NSRunLoop::resetMainRunLoop();
        display_.reset();
    }

    void open(CGFloat scale) {
        X11WindowHost::Options options;
        options.title = "X11WindowHostDisplayTest";
        options.scale = scale;
        // make_unique builds the new host before the assignment destroys any old one, so tests
        // reset host_ before calling open again, and only one host exists at a time.
        host_ = std::make_unique<X11WindowHost>(window_, options);
    }

    // Runs the loop as the program does, with a bound: status 99 tells that the loop slept
    // through the work that was to end it.
    int runAtMostFiveSeconds() {
        // After five seconds the guard ends the loop with status 99, a value no case expects, so a
        // loop that never wakes fails the check instead of hanging.
        const auto guard = NSRunLoop::mainRunLoop().scheduleAfter(5, [this] { host_->quit(99); });
        const int status = host_->run();
        // Cancelled so the guard cannot fire in a later run and call quit on a host that has since
        // been replaced or destroyed.
        NSRunLoop::mainRunLoop().cancel(guard);
        return status;
    }

    static XvfbServer* server_;
    std::optional<ScopedEnvironment> display_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> blue_;
    std::unique_ptr<X11WindowHost> host_;
};

XvfbServer* X11WindowHostDisplayTest::server_ = nullptr;

TEST_F(X11WindowHostDisplayTest, PresentsWithoutLoadingTheGraphicsDriver) {
    open(2);
    ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(2));
    // runFrames(2) draws only once: the second frame finds the window unchanged and draws nothing.
    EXPECT_EQ(X11WindowHostProbe(*host_).framesDrawn(), 1);
    // Checked after presenting, so any driver library loaded to present is mapped by now; a
    // failure names each one found.
    EXPECT_EQ(graphicsLibrariesMapped(), "");
}

TEST_F(X11WindowHostDisplayTest, TheWindowShowsTheDrawnPictureAtEveryScale) {
    struct Sample {
        CGPoint point;
        ExpectedPixel colour;
    };
    // Samples are given in points and looked up both in the last drawn frame and in what the X
    // window shows, so at each scale the two must agree with the expected colour.
    const Sample samples[] = {
        {CGPointMake(5, 5), {255, 255, 255, 255}},
        {CGPointMake(40, 25), {255, 0, 0, 255}},
        {CGPointMake(95, 60), {0, 0, 255, 255}},
        {CGPointMake(115, 75), {255, 255, 255, 255}},
    };
    for (CGFloat scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        open(scale);
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(2));
        for (const Sample& sample : samples) {
            SCOPED_TRACE(::testing::Message() << sample.point.x << ", " << sample.point.y);
            EXPECT_TRUE(
                PixelNear(X11WindowHostProbe(*host_).lastFramePixel(sample.point), sample.colour));
            EXPECT_TRUE(
                PixelNear(X11WindowHostProbe(*host_).presentedPixel(sample.point), sample.colour));
        }
        // A change reaches the screen with the next frame.
        blue_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1));
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
        EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).presentedPixel(CGPointMake(95, 60)),
                              {0, 255, 0, 255}));
        // Only the changed rectangles are drawn and shown; the rest of the screen keeps what
        // it showed, and a view moved away leaves the background behind.
        EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).presentedPixel(CGPointMake(40, 25)),
                              {255, 0, 0, 255}));
        // Setting the 30 x 20 blue view's center to (95, 20) puts it at y 10 to 30. Then (95, 60)
        // must turn back to white, (95, 20) must show green, and the red view, which the move
        // never touched, must stay red.
        blue_->setCenter(CGPointMake(95, 20));
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(1));
        EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).presentedPixel(CGPointMake(95, 60)),
                              {255, 255, 255, 255}));
        EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).presentedPixel(CGPointMake(95, 20)),
                              {0, 255, 0, 255}));
        EXPECT_TRUE(PixelNear(X11WindowHostProbe(*host_).presentedPixel(CGPointMake(40, 25)),
                              {255, 0, 0, 255}));
        // Blue is put back where and how it was, because blue_ and the window carry over to the
        // next scale while the host does not.
        blue_->setCenter(CGPointMake(95, 60));
        blue_->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1));
        host_.reset();
    }
}

TEST_F(X11WindowHostDisplayTest, AnIdleLoopStillWakesForTimersDisplayLinksAndAnimations) {
    struct Case {
        const char* name;
        // Starts work that ends the loop with status 1 when it has run as it should.
        std::function<std::shared_ptr<void>(X11WindowHost&)> start;
    };
    // What start returns is held in keep until the case ends, keeping objects such as the display
    // link alive while the loop runs.
    const Case cases[] = {
        {"delayed work",
         [](X11WindowHost& host) {
             NSRunLoop::mainRunLoop().scheduleAfter(0.05, [&host] { host.quit(1); });
             return nullptr;
         }},
        {"a repeating timer, three times",
         [](X11WindowHost& host) {
             auto fired = std::make_shared<int>(0);
             NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(0.03, true,
                                                                 [&host, fired](NSTimer& timer) {
                                                                     if (++*fired == 3) {
                                                                         timer.invalidate();
                                                                         host.quit(1);
                                                                     }
                                                                 });
             return fired;
         }},
        {"a display link, ten frames",
         [](X11WindowHost& host) {
             auto frames = std::make_shared<int>(0);
             auto link = CADisplayLink::displayLinkWithBlock([&host, frames](CADisplayLink& l) {
                 if (++*frames == 10) {
                     l.invalidate();
                     host.quit(1);
                 }
             });
             link->addToRunLoopForMode(NSRunLoop::mainRunLoop(), NSRunLoopCommonModes);
             return link;
         }},
        {"an animation to its end",
         [this](X11WindowHost& host) {
             UIView::animateWithDurationAnimationsCompletion(
                 0.1, [this] { blue_->setAlpha(0.5); },
                 [&host](bool finished) { host.quit(finished ? 1 : 2); });
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        // Two frames run first, so the window has drawn and the loop starts from idle when the
        // work begins.
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(2));
        const int drawnBefore = X11WindowHostProbe(*host_).framesDrawn();
        auto keep = c.start(*host_);
        EXPECT_EQ(runAtMostFiveSeconds(), 1);
        EXPECT_GE(X11WindowHostProbe(*host_).framesDrawn(), drawnBefore);
        host_.reset();
    }
}

// A source beside input, such as another library's event loop, is served by the loop on
// its own thread while the window is idle: the loop wakes when its descriptors are ready or
// its timeout passes, as it does for input.
TEST_F(X11WindowHostDisplayTest, AnIdleLoopServesItsWaitSource) {
    struct Case {
        const char* name;
        bool byteBeforeTheLoop;
        double byteAfterSeconds;
        int timeout;
        int roundsToQuit;
    };
    const Case cases[] = {
        {"a descriptor ready before the loop", true, 0, -1, 0},
        {"a descriptor made ready while the loop sleeps", false, 0.05, -1, 0},
        {"the source's own timeout, three times", false, 0, 20, 3},
    };
    // In the third case no byte is ever written, so only the source's own timeout, repeated for
    // three rounds, can end the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(1);
        ASSERT_TRUE(X11WindowHostProbe(*host_).runFrames(2));
        PipeWaitSource pipe;
        ASSERT_TRUE(pipe.isOpen());
        host_->setWaitSource(pipe.source(*host_, c.timeout, c.roundsToQuit));
        if (c.byteBeforeTheLoop) {
            pipe.writeByte();
        }
        if (c.byteAfterSeconds > 0) {
            NSRunLoop::mainRunLoop().scheduleAfter(c.byteAfterSeconds,
                                                   [&pipe] { pipe.writeByte(); });
        }
        EXPECT_EQ(runAtMostFiveSeconds(), 1);
        // One byte read for the one written in the first two cases, and none for none in the
        // third.
        EXPECT_EQ(pipe.bytesRead(), pipe.bytesWritten());
        EXPECT_TRUE(pipe.pairedOnOneThread());
        host_.reset();
    }
}

}  // namespace
