/*
 * Moves a simulated finger across a control in a key window and checks which control events
 * UIControlTouchTracker sends, with the highlight at each one. TrackedControl hands all four touch
 * phases to the tracker's static functions, which keep per-control tracking state that isTracking
 * reports. EventLog registers one action per touch event and appends its name, with "*" when the
 * control is highlighted at that moment.
 */
#include "uikit/UIControlTouchTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UIControl.h"
#include "uikit/UITouchDriver.h"
#include "uikit/UIWindow.h"

namespace {

using Strings = std::vector<std::string>;

// A control whose touch methods hand the touches to the tracker, as UIControl's do.
class TrackedControl : public UIControl {
public:
    using UIControl::UIControl;
    void touchesBeganWithEvent(const UITouchSet& t, UIEvent* e) override {
        UIControlTouchTracker::touchesBegan(*this, t, e);
    }
    void touchesMovedWithEvent(const UITouchSet& t, UIEvent* e) override {
        UIControlTouchTracker::touchesMoved(*this, t, e);
    }
    void touchesEndedWithEvent(const UITouchSet& t, UIEvent* e) override {
        UIControlTouchTracker::touchesEnded(*this, t, e);
    }
    void touchesCancelledWithEvent(const UITouchSet& t, UIEvent* e) override {
        UIControlTouchTracker::touchesCancelled(*this, t, e);
    }
};

// Writes the name of each event the control sends, with the highlight at that moment.
class EventLog : public NSObject {
public:
    // Each closure owns a copy of its event name; the target is EventLog's own weak self, while
    // the closure reaches entries through this.
    void listen(UIControl& control) {
        const std::pair<unsigned, const char*> events[] = {
            {UIControlEventTouchDown, "down"},       {UIControlEventTouchDragInside, "in"},
            {UIControlEventTouchDragOutside, "out"}, {UIControlEventTouchDragEnter, "enter"},
            {UIControlEventTouchDragExit, "exit"},   {UIControlEventTouchUpInside, "upIn"},
            {UIControlEventTouchUpOutside, "upOut"}, {UIControlEventTouchCancel, "cancel"},
        };
        for (const auto& [event, name] : events) {
            control.addTargetActionForControlEvents(
                weakSelfAs<NSObject>(),
                [this, name = std::string(name)](NSObject* sender) {
                    // The sender is the control the action was registered on.
                    const bool lit = static_cast<UIControl*>(sender)->isHighlighted();
                    entries.push_back(name + (lit ? "*" : ""));
                },
                event);
        }
    }
    Strings entries;
};

class UIControlTouchTrackerTest : public ::testing::Test {
protected:
    // The run loop is reset before the window becomes key, so each test starts with no work left
    // by earlier tests.
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        window->makeKeyAndVisible();
        window->addSubview(control);
        events->listen(*control);
    }
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 480, 480));
    std::shared_ptr<TrackedControl> control =
        std::make_shared<TrackedControl>(CGRectMake(100, 100, 100, 50));
    std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
    // Declared after window, so the window exists when the driver is built on it.
    UITouchDriver finger{*window};
};

}  // namespace

TEST_F(UIControlTouchTrackerTest, SendsTheEventsOfTheFingersPath) {
    struct Case {
        const char* name;
        std::vector<CGPoint> moves;
        bool cancel;
        Strings expected;
    };
    // The control spans x 100..200; while tracking, 70 points around it count as inside.
    const Case cases[] = {
        {"down and up inside", {}, false, {"down*", "upIn"}},
        {"within the margin", {{250, 125}}, false, {"down*", "in*", "upIn"}},
        {"dragged out", {{300, 125}}, false, {"down*", "out", "exit", "upOut"}},
        {"out and back",
         {{300, 125}, {150, 125}},
         false,
         {"down*", "out", "exit", "in*", "enter*", "upIn"}},
        {"cancelled", {{150, 130}}, true, {"down*", "in*", "cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events->entries.clear();
        // Each case begins a fresh touch at (150, 125), inside the control, and must leave
        // tracking off so the next case starts clean.
        finger.down({150, 125});
        EXPECT_TRUE(UIControlTouchTracker::isTracking(*control));
        for (const CGPoint& point : c.moves) {
            finger.move(point);
        }
        if (c.cancel) {
            finger.cancel();
        } else {
            finger.up();
        }
        EXPECT_EQ(events->entries, c.expected);
        EXPECT_FALSE(control->isHighlighted());
        EXPECT_FALSE(UIControlTouchTracker::isTracking(*control));
    }
}

// A disabled control gets no event and no highlight from a tap on its centre.
TEST_F(UIControlTouchTrackerTest, DisabledControlTakesNoTouches) {
    control->setEnabled(false);
    finger.tap({150, 125});
    EXPECT_TRUE(events->entries.empty());
    EXPECT_FALSE(control->isHighlighted());
}
