/*
 * Tests gesture recognisers on a view in a key window, driven by a simulated finger whose waits
 * advance time on the main run loop. ActionLog attaches an action to each watched recogniser that
 * logs "name:state". TouchRecordingView records which touch phases still reach the view. DragRules
 * is a delegate that lets a long press and a pan recognise together, and lets the pan begin only
 * while the long press's action has set dragging. The tests cover press timing, movement
 * allowance, competition between recognisers, failure requirements, touch cancellation, and timers
 * left behind by destroyed recognisers or replaced run loops.
 */
#include "uikit/UIGestureRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UIGestureRecognizerDelegate.h"
#include "uikit/UILongPressGestureRecognizer.h"
#include "uikit/UIPanGestureRecognizer.h"
#include "uikit/UITapGestureRecognizer.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

// Every action of the recognisers it watches, as "name:state" in the order they ran.
class ActionLog {
public:
    // Returns the recogniser it was given, so watch can wrap a make_shared in place. The action
    // captures this without ownership, so the log must outlive any action that runs.
    template <class Recognizer>
    std::shared_ptr<Recognizer> watch(std::shared_ptr<Recognizer> recognizer, std::string name) {
        recognizer->addAction([this, name](UIGestureRecognizer* sender) {
            // The state indexes kStateNames, so it must lie in 0..5 in the order possible, began,
            // changed, ended, cancelled, failed.
            entries.push_back(name + ":" + kStateNames[sender->state()]);
        });
        return recognizer;
    }
    // Matches on "name:" so a name that is a prefix of another picks up only its own entries.
    std::vector<std::string> of(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& entry : entries) {
            if (entry.starts_with(name + ":")) {
                found.push_back(entry);
            }
        }
        return found;
    }

    std::vector<std::string> entries;

private:
    static constexpr const char* kStateNames[] = {"possible", "began",     "changed",
                                                  "ended",    "cancelled", "failed"};
};

// Records the touches that reach the view itself.
class TouchRecordingView : public UIView {
public:
    using UIView::UIView;
    void touchesBeganWithEvent(const UITouchSet&, UIEvent*) override { phases.push_back("began"); }
    void touchesMovedWithEvent(const UITouchSet&, UIEvent*) override { phases.push_back("moved"); }
    void touchesEndedWithEvent(const UITouchSet&, UIEvent*) override { phases.push_back("ended"); }
    void touchesCancelledWithEvent(const UITouchSet&, UIEvent*) override {
        phases.push_back("cancelled");
    }
    std::vector<std::string> phases;
};

// The rules of a drag that a long press starts and a pan moves: the two recognise
// together, and the pan may begin only while a drag is on.
class DragRules : public UIGestureRecognizerDelegate {
public:
    // Every recogniser but the pan may begin at any time; the pan only while dragging is set.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override {
        return recognizer != pan || dragging;
    }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer* a, UIGestureRecognizer* b) override {
        // Symmetric in its arguments, and true for this one pair only.
        return (a == pan && b == longPress) || (a == longPress && b == pan);
    }
    UIGestureRecognizer* longPress = nullptr;
    UIGestureRecognizer* pan = nullptr;
    bool dragging = false;
};

class UIGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        window->makeKeyAndVisible();
        window->addSubview(view);
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<TouchRecordingView> view =
        std::make_shared<TouchRecordingView>(CGRectMake(100, 100, 100, 100));
    UITouchDriver finger{*window};
    ActionLog log;
};

using Strings = std::vector<std::string>;

}  // namespace

// The long press begins at 0.5 s, not at 0.49 s. Holding still for 3 more seconds sends no
// "changed". Lifting ends it and returns it to possible.
TEST_F(UIGestureRecognizerTest, LongPressHeldForSecondsBeginsOnceAtThePressTime) {
    view->addGestureRecognizer(log.watch(std::make_shared<UILongPressGestureRecognizer>(), "lp"));
    finger.down({150, 150});
    finger.wait(0.49);
    EXPECT_TRUE(log.entries.empty());
    finger.wait(0.01);
    EXPECT_EQ(log.entries, Strings{"lp:began"});
    finger.wait(3);
    EXPECT_EQ(log.entries, Strings{"lp:began"});
    finger.up();
    EXPECT_EQ(log.entries, (Strings{"lp:began", "lp:ended"}));
    EXPECT_EQ(view->gestureRecognizers().front()->state(), UIGestureRecognizerStatePossible);
}

TEST_F(UIGestureRecognizerTest, LongPressFailsWhenTheFingerMovesPastTheAllowanceInTime) {
    struct Case {
        CGFloat distance;
        NSTimeInterval moveAt;
        Strings expected;
    };
    // Moving 15 points before the press time fails the long press and 8 points does not, so the
    // allowance lies between them. After the press time even 15 points is only a change.
    const Case cases[] = {
        {15, 0.3, {}},
        {8, 0.3, {"lp:began", "lp:ended"}},
        // After the press time, moving is part of the gesture.
        {15, 0.6, {"lp:began", "lp:changed", "lp:ended"}},
    };
    auto longPress = log.watch(std::make_shared<UILongPressGestureRecognizer>(), "lp");
    view->addGestureRecognizer(longPress);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " points at " << c.moveAt << " s");
        log.entries.clear();
        finger.down({150, 150});
        finger.wait(c.moveAt);
        finger.move({150 + c.distance, 150});
        finger.wait(1);
        finger.up();
        EXPECT_EQ(log.entries, c.expected);
    }
}

TEST_F(UIGestureRecognizerTest, TapAndLongPressOnOneViewResolveToOneOfThem) {
    struct Case {
        NSTimeInterval hold;
        Strings expected;
    };
    const Case cases[] = {
        {0.1, {"tap:ended"}},
        {0.8, {"lp:began", "lp:ended"}},
    };
    auto tap = log.watch(std::make_shared<UITapGestureRecognizer>(), "tap");
    auto longPress = log.watch(std::make_shared<UILongPressGestureRecognizer>(), "lp");
    view->addGestureRecognizer(tap);
    view->addGestureRecognizer(longPress);
    // Sampled by an action added after the logging one, at the moment the long press begins.
    UIGestureRecognizerState tapStateAtLongPress = UIGestureRecognizerStatePossible;
    longPress->addAction([&](UIGestureRecognizer* r) {
        if (r->state() == UIGestureRecognizerStateBegan) {
            tapStateAtLongPress = tap->state();
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.hold << " s");
        log.entries.clear();
        tapStateAtLongPress = UIGestureRecognizerStatePossible;
        finger.down({150, 150});
        finger.wait(c.hold);
        finger.up();
        EXPECT_EQ(log.entries, c.expected);
        // When the long press begins at 0.5 s the tap has already failed; with the 0.1 s hold the
        // long press never begins, so the sample stays at possible.
        EXPECT_EQ(tapStateAtLongPress,
                  c.hold > 0.5 ? UIGestureRecognizerStateFailed : UIGestureRecognizerStatePossible);
    }
}

TEST_F(UIGestureRecognizerTest, LongPressAndPanThatMayRecogniseTogetherFollowOneFinger) {
    DragRules rules;
    auto longPress = log.watch(std::make_shared<UILongPressGestureRecognizer>(), "lp");
    auto pan = log.watch(std::make_shared<UIPanGestureRecognizer>(), "pan");
    rules.longPress = longPress.get();
    rules.pan = pan.get();
    longPress->setDelegate(&rules);
    pan->setDelegate(&rules);
    longPress->addAction([&](UIGestureRecognizer* r) {
        rules.dragging = r->state() == UIGestureRecognizerStateBegan ||
                         r->state() == UIGestureRecognizerStateChanged;
    });
    std::vector<CGPoint> translations;
    std::vector<CGPoint> pressLocations;
    pan->addAction([&](UIGestureRecognizer*) {
        translations.push_back(pan->translationInView(view.get()));
        pressLocations.push_back(longPress->locationInView(view.get()));
    });
    view->addGestureRecognizer(longPress);
    view->addGestureRecognizer(pan);

    // Sliding at once: no drag, so the pan may not begin, and the long press fails.
    finger.down({120, 120});
    finger.drag({160, 120}, 10, 0.3);
    finger.up();
    EXPECT_TRUE(log.entries.empty());

    finger.down({120, 120});
    finger.wait(0.6);
    // 40 points in 10 steps of 4 points each, all after the long press has begun and set dragging.
    finger.drag({160, 120}, 10, 0.5);
    finger.up();
    // The pan begins at the first step past 10 points (12 points), the long press changes
    // at every step, and both end when the finger lifts.
    EXPECT_EQ(log.of("lp").size(), 12u);
    EXPECT_EQ(log.of("lp").front(), "lp:began");
    EXPECT_EQ(log.of("lp").back(), "lp:ended");
    EXPECT_EQ(log.of("pan"),
              (Strings{"pan:began", "pan:changed", "pan:changed", "pan:changed", "pan:changed",
                       "pan:changed", "pan:changed", "pan:changed", "pan:ended"}));
    ASSERT_EQ(translations.size(), 9u);
    // The last translation is left out of the loop. Step k has moved 4k points, so entry i is 12 +
    // 4i, and the press location is 20 + translation because the touch started at 120 in the
    // window, 20 inside the view.
    for (std::size_t i = 0; i + 1 < translations.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(translations[i].x, 12 + 4 * static_cast<double>(i), 1e-9);
        EXPECT_NEAR(translations[i].y, 0, 1e-9);
        // The same finger: the long press is where the pan has moved to.
        EXPECT_NEAR(pressLocations[i].x, 20 + translations[i].x, 1e-9);
    }
    // The long press's action for its ended state turned dragging off.
    EXPECT_FALSE(rules.dragging);
}

TEST_F(UIGestureRecognizerTest, DisablingAPanUnderWayCancelsItUntilTheNextTouch) {
    auto pan = log.watch(std::make_shared<UIPanGestureRecognizer>(), "pan");
    view->addGestureRecognizer(pan);
    finger.down({110, 110});
    // 40 points in 2 steps of 20: the first step is already past the pan's threshold and begins
    // it, the second changes it.
    finger.drag({150, 110}, 2, 0.1);
    EXPECT_EQ(log.entries, (Strings{"pan:began", "pan:changed"}));

    pan->setEnabled(false);
    // Disabling sends "cancelled" at once, with no touch event needed.
    EXPECT_EQ(log.entries, (Strings{"pan:began", "pan:changed", "pan:cancelled"}));
    finger.drag({180, 110}, 3, 0.1);
    finger.up();
    EXPECT_EQ(log.entries.size(), 3u);

    // Disabled, it takes no touches at all; enabled again, it takes the next ones.
    finger.down({110, 110});
    finger.drag({150, 110}, 2, 0.1);
    finger.up();
    EXPECT_EQ(log.entries.size(), 3u);
    pan->setEnabled(true);
    log.entries.clear();
    finger.down({110, 110});
    finger.drag({150, 110}, 2, 0.1);
    finger.up();
    EXPECT_EQ(log.entries, (Strings{"pan:began", "pan:changed", "pan:ended"}));
}

// waiting is either a tap or a long press of 0.2 s with a 100-point allowance; "first" is a
// default long press. At 0.3 s waiting is past its own press time but held at possible. A 15-point
// slide at 0.4 s fails "first" and releases waiting. Without the slide, "first" begins at 0.5 s
// and waiting never reports. A tap lifted at 0.3 s, before "first" has begun, ends once "first"
// fails on the lift.
TEST_F(UIGestureRecognizerTest, RecogniserThatMustWaitForAnothersFailureWaits) {
    // "first" must fail before "waiting" may recognise.
    struct Case {
        const char* name;
        bool tap;                  // the waiting one is a tap, else a quick long press
        CGFloat slideAtPointFour;  // points the finger slides at 0.4 s ("first" fails past 10)
        NSTimeInterval holdUntil;
        Strings expected;
    };
    const Case cases[] = {
        {"the other fails later",
         false,
         15,
         1.0,
         {"waiting:began", "waiting:changed", "waiting:ended"}},
        {"the other recognises", false, 0, 1.0, {"first:began", "first:ended"}},
        {"a tap waits until the finger lifts", true, 0, 0.3, {"waiting:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.entries.clear();
        // Iterates over a copy, because removing a recogniser changes the view's own list.
        for (const auto& recognizer : std::vector(view->gestureRecognizers())) {
            view->removeGestureRecognizer(recognizer.get());
        }
        auto first = log.watch(std::make_shared<UILongPressGestureRecognizer>(), "first");
        std::shared_ptr<UIGestureRecognizer> waiting;
        if (c.tap) {
            waiting = log.watch(std::make_shared<UITapGestureRecognizer>(), "waiting");
        } else {
            auto quick = std::make_shared<UILongPressGestureRecognizer>();
            quick->setMinimumPressDuration(0.2);
            quick->setAllowableMovement(100);
            waiting = log.watch(quick, "waiting");
        }
        waiting->requireGestureRecognizerToFail(first);
        view->addGestureRecognizer(waiting);
        view->addGestureRecognizer(first);

        finger.down({150, 150});
        finger.wait(0.3);
        // Past its own press time the waiting one still has not begun.
        EXPECT_EQ(waiting->state(), UIGestureRecognizerStatePossible);
        EXPECT_TRUE(log.entries.empty());
        // Only the long press cases hold past 0.3 s; the tap case lifts straight away.
        if (c.holdUntil > 0.3) {
            finger.wait(0.1);
            finger.move({150 + c.slideAtPointFour, 150});
            finger.wait(c.holdUntil - 0.4);
        }
        finger.up();
        EXPECT_EQ(log.entries, c.expected);
    }
}

// An allowance of 50 keeps the 10-point move from failing the press. When cancelsTouchesInView is
// on, the view gets "cancelled" once the press begins at 0.5 s and hears nothing after that. When
// it is off, every phase reaches the view.
TEST_F(UIGestureRecognizerTest, ViewHearsItsTouchesCancelledOnceARecogniserBegins) {
    struct Case {
        bool cancels;
        Strings expected;
    };
    const Case cases[] = {
        {true, {"began", "cancelled"}},
        {false, {"began", "moved", "ended"}},
    };
    auto longPress = std::make_shared<UILongPressGestureRecognizer>();
    longPress->setAllowableMovement(50);
    view->addGestureRecognizer(longPress);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancels);
        view->phases.clear();
        longPress->setCancelsTouchesInView(c.cancels);
        finger.down({150, 150});
        finger.wait(0.6);
        finger.move({160, 150});
        finger.up();
        EXPECT_EQ(view->phases, c.expected);
    }
    // A press too short to begin leaves the view its touches.
    view->phases.clear();
    longPress->setCancelsTouchesInView(true);
    finger.down({150, 150});
    finger.up();
    EXPECT_EQ(view->phases, (Strings{"began", "ended"}));
}

// inner spans 110..160 in the window, so (130, 130) is inside both views and (180, 180) is inside
// only the outer one.
TEST_F(UIGestureRecognizerTest, DeeperViewsLongPressWinsOverItsSuperviewsOfEqualDuration) {
    auto inner = std::make_shared<UIView>(CGRectMake(10, 10, 50, 50));
    view->addSubview(inner);
    // Attached first, the outer one would win if attachment order decided.
    view->addGestureRecognizer(
        log.watch(std::make_shared<UILongPressGestureRecognizer>(), "outer"));
    inner->addGestureRecognizer(
        log.watch(std::make_shared<UILongPressGestureRecognizer>(), "inner"));
    finger.down({130, 130});
    finger.wait(1);
    finger.up();
    EXPECT_EQ(log.entries, (Strings{"inner:began", "inner:ended"}));

    // Outside the inner view only the outer one sees the touch.
    log.entries.clear();
    finger.down({180, 180});
    finger.wait(1);
    finger.up();
    EXPECT_EQ(log.entries, (Strings{"outer:began", "outer:ended"}));
}

// Refused at the press time, the long press is failed, runs no actions, and leaves the view all of
// its touches.
TEST_F(UIGestureRecognizerTest, DelegateThatRefusesTheBeginningMakesItFail) {
    struct Refusing : UIGestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(UIGestureRecognizer*) override { return false; }
    } refusing;
    auto longPress = log.watch(std::make_shared<UILongPressGestureRecognizer>(), "lp");
    UIGestureRecognizerState stateAfterPressTime = UIGestureRecognizerStatePossible;
    longPress->setDelegate(&refusing);
    view->addGestureRecognizer(longPress);
    finger.down({150, 150});
    finger.wait(0.6);
    stateAfterPressTime = longPress->state();
    finger.up();
    EXPECT_EQ(stateAfterPressTime, UIGestureRecognizerStateFailed);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(view->phases, (Strings{"began", "ended"}));
}

// Putting the finger down schedules exactly one piece of work, and destroying the recogniser must
// remove it before it fires.
TEST_F(UIGestureRecognizerTest, LongPressDestroyedBeforeThePressTimeLeavesNoWorkBehind) {
    NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    auto longPress = log.watch(std::make_shared<UILongPressGestureRecognizer>(), "lp");
    const std::weak_ptr<UILongPressGestureRecognizer> watched = longPress;
    view->addGestureRecognizer(longPress);
    const std::size_t before = runLoop.scheduledWorkCount();
    finger.down({150, 150});
    EXPECT_EQ(runLoop.scheduledWorkCount(), before + 1);
    view->removeGestureRecognizer(longPress.get());
    longPress.reset();
    ASSERT_TRUE(watched.expired());
    EXPECT_EQ(runLoop.scheduledWorkCount(), before);
    finger.wait(1);
    finger.up();
    EXPECT_TRUE(log.entries.empty());
}

// The run loop is replaced while a press is in progress, and the window is made key on the new
// loop. The next press must be timed on the new loop: held exactly 0.5 s, it begins. Once the
// recogniser is removed and destroyed, the new loop has no work scheduled.
TEST_F(UIGestureRecognizerTest, LongPressTimedOnAReplacedRunLoopTimesTheNextPressOnTheNewOne) {
    auto longPress = log.watch(std::make_shared<UILongPressGestureRecognizer>(), "lp");
    view->addGestureRecognizer(longPress);
    finger.down({150, 150});
    finger.up();
    finger.down({150, 150});
    NSRunLoop::resetMainRunLoop();
    window->makeKeyAndVisible();
    finger.up();
    finger.down({150, 150});
    finger.wait(0.5);
    finger.up();
    EXPECT_EQ(log.entries, (Strings{"lp:began", "lp:ended"}));
    view->removeGestureRecognizer(longPress.get());
    longPress.reset();
    EXPECT_EQ(NSRunLoop::mainRunLoop().scheduledWorkCount(), 0u);
}
