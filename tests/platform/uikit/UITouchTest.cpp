/*
 * Tests how a touch reaches views and gesture recognisers: which handlers see it, in what order,
 * and where it lies in each view's coordinates. Handlers push a Sighting of the first touch in
 * each call onto one shared log, and who() turns the log into name:phase strings for comparison. A
 * finger driven through a window under a freshly reset run loop supplies the touches and their
 * timestamps.
 */
#include "uikit/UITouch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UIEvent.h"
#include "uikit/UIGestureRecognizer.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

using Strings = std::vector<std::string>;

// What a touch looked like when a handler saw it.
struct Sighting {
    // The recorder's name, so views and recognisers can be told apart in one log.
    std::string who;
    UITouchPhase phase;
    CGPoint location;          // in the recording view
    CGPoint previousLocation;  // in the recording view
    const UIView* view;
    NSTimeInterval timestamp;
    // The size of the event's full touch set, or 0 when the handler got no event.
    std::size_t eventTouches;
};

using Sightings = std::vector<Sighting>;

Sighting sight(const std::string& who, const UITouchSet& touches, UIEvent* event,
               const UIView* in) {
    // Only the first touch of the set is recorded; the tests use one finger, so each set holds one
    // touch.
    const auto& touch = *touches.begin();
    return {who,
            touch->phase(),
            touch->locationInView(in),
            touch->previousLocationInView(in),
            touch->view(),
            touch->timestamp(),
            event ? event->allTouches().size() : 0};
}

// Records what reaches it; passes everything on as the base class does.
class RecordingView : public UIView {
public:
    RecordingView(CGRect frame, std::string name, Sightings& log)
        : UIView(frame), name_(std::move(name)), log_(log) {}
    void touchesBeganWithEvent(const UITouchSet& t, UIEvent* e) override {
        log_.push_back(sight(name_, t, e, this));
        // Calling the base keeps the touch moving up the chain, so a parent can record it too.
        UIView::touchesBeganWithEvent(t, e);
    }
    void touchesMovedWithEvent(const UITouchSet& t, UIEvent* e) override {
        log_.push_back(sight(name_, t, e, this));
        UIView::touchesMovedWithEvent(t, e);
    }
    void touchesEndedWithEvent(const UITouchSet& t, UIEvent* e) override {
        log_.push_back(sight(name_, t, e, this));
        UIView::touchesEndedWithEvent(t, e);
    }

private:
    std::string name_;
    Sightings& log_;
};

// A recogniser that only watches, to show the order in which the touches arrive.
class WatchingRecognizer : public UIGestureRecognizer {
public:
    // Moves are not overridden, so only began and ended phases appear in the log for recognisers.
    WatchingRecognizer(std::string name, Sightings& log) : name_(std::move(name)), log_(log) {}
    void touchesBeganWithEvent(const UITouchSet& t, UIEvent* e) override {
        log_.push_back(sight(name_, t, e, nullptr));
    }
    void touchesEndedWithEvent(const UITouchSet& t, UIEvent* e) override {
        log_.push_back(sight(name_, t, e, nullptr));
    }

private:
    std::string name_;
    Sightings& log_;
};

class UITouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        window->makeKeyAndVisible();
        window->addSubview(outer);
        outer->addSubview(inner);
    }
    Strings who() const {
        Strings names;
        for (const auto& s : log) {
            // Phases show as numbers; the first test's down, move and lift appear as 0, 1 and 3.
            names.push_back(s.who + ":" + std::to_string(s.phase));
        }
        return names;
    }

    Sightings log;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<RecordingView> outer =
        std::make_shared<RecordingView>(CGRectMake(100, 100, 200, 200), "outer", log);
    // Scaled by two about its centre: its frame is (10, 10, 100, 100) in the outer view.
    std::shared_ptr<UIView> inner = std::make_shared<UIView>(CGRectMake(35, 35, 50, 50));
    UITouchDriver finger{*window};
};

}  // namespace

TEST_F(UITouchTest, HitViewPassesItsTouchesUpTheChainInItsCoordinates) {
    inner->setTransform(CGAffineTransformMakeScale(2, 2));
    // Window (120, 130) is (20, 30) in outer, whose origin is (100, 100), and lies inside inner's
    // scaled frame.
    finger.down({120, 130});
    finger.wait(0.25);
    finger.move({140, 130});
    finger.up();

    // Inner is a plain view, so only outer logs, even though inner was hit.
    ASSERT_EQ(who(), (Strings{"outer:0", "outer:1", "outer:3"}));
    for (const auto& s : log) {
        // The touch began in the inner view, which passed it on to the outer one.
        EXPECT_EQ(s.view, inner.get());
        EXPECT_EQ(s.eventTouches, 1u);
    }
    EXPECT_EQ(log[0].location, CGPointMake(20, 30));
    EXPECT_EQ(log[1].location, CGPointMake(40, 30));
    EXPECT_EQ(log[1].previousLocation, CGPointMake(20, 30));
    // The reset run loop starts the clock at 0, so the 0.25 s wait shows up directly in the move's
    // timestamp.
    EXPECT_DOUBLE_EQ(log[0].timestamp, 0);
    EXPECT_DOUBLE_EQ(log[1].timestamp, 0.25);

    // The same finger in the inner view's own coordinates: half the distances.
    finger.down({120, 130});
    // In inner: (20 - 10, 30 - 10) = (10, 20) in its scaled frame, halved by the scale to (5, 10).
    EXPECT_EQ(finger.touch()->locationInView(inner.get()), CGPointMake(5, 10));
    EXPECT_EQ(finger.touch()->window(), window.get());
    finger.up();
}

TEST_F(UITouchTest, RecognisersSeeTheTouchBeforeTheViewDeepestFirst) {
    outer->addGestureRecognizer(std::make_shared<WatchingRecognizer>("outerRecogniser", log));
    inner->addGestureRecognizer(std::make_shared<WatchingRecognizer>("innerRecogniser", log));
    auto disabled = std::make_shared<WatchingRecognizer>("disabled", log);
    disabled->setEnabled(false);
    inner->addGestureRecognizer(disabled);
    // (150, 150) is (50, 50) in outer, inside inner; the disabled recogniser never logs, and both
    // recognisers see each phase before outer does.
    finger.tap({150, 150});
    EXPECT_EQ(who(), (Strings{"innerRecogniser:0", "outerRecogniser:0", "outer:0",
                              "innerRecogniser:3", "outerRecogniser:3", "outer:3"}));
}

TEST_F(UITouchTest, QuickTapsInOnePlaceCountUp) {
    struct Case {
        NSTimeInterval pause;
        CGPoint second;
        unsigned long tapCount;
    };
    // A second touch within 0.2 s and 2 points counts as tap 2; a 0.5 s pause or a move of 100
    // points starts again at 1.
    const Case cases[] = {
        {0.2, {152, 150}, 2},
        {0.5, {150, 150}, 1},
        {0.2, {250, 150}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pause << " s to " << c.second.x);
        finger.tap({150, 150});
        finger.wait(c.pause);
        finger.down(c.second);
        EXPECT_EQ(finger.touch()->tapCount(), c.tapCount);
        finger.up();
        // The one-second gap keeps one case's tap from counting toward the next.
        finger.wait(1);
    }
}
