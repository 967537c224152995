/*
 * Tests UIControl's state flags, target-action dispatch and hit-testing. Recorder is a target
 * whose actions append "name:action" to a log owned by the test and remember the last sender. It
 * also serves a "pressed:" selector as a closure. CountingControl counts each stateDidChange call,
 * so a test can tell real state changes from repeated sets. The dispatch tests cover event-mask
 * matching, registration order, weak targets, removal, and an action that releases the control
 * mid-send.
 */
#include "uikit/UIControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A target that writes "name:action" to a shared log each time one of its actions runs.
class Recorder : public NSObject {
public:
    // log_ is a reference, so the vector must outlive the recorder; each test declares its log
    // before its recorders.
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    void first(UIControl* sender) { record("first", sender); }
    void second(UIControl* sender) { record("second", sender); }

    // What a stored view hierarchy finds by name.
    Selector methodForSelector(const std::string& name) override {
        if (name == "pressed:") {
            return [this](NSObject* sender) { record("pressed", sender); };
        }
        return nullptr;
    }

    // Kept only for identity comparison with the control.
    NSObject* lastSender = nullptr;

private:
    void record(const std::string& action, NSObject* sender) {
        lastSender = sender;
        log_.push_back(name_ + ":" + action);
    }
    std::string name_;
    std::vector<std::string>& log_;
};

// Lets a test register a base-class member function against a derived target.
class DerivedRecorder : public Recorder {
public:
    using Recorder::Recorder;
};

// Counts how often the control's look has to be redone.
class CountingControl : public UIControl {
public:
    int stateChanges = 0;

protected:
    // Counted before the base runs, so the count covers every state change the control reports.
    void stateDidChange() override {
        ++stateChanges;
        UIControl::stateDidChange();
    }
};

}  // namespace

// Each row gives the setter inputs and the expected bit mask, which is the OR of the selected,
// highlighted and disabled bits; all false with enabled true is UIControlStateNormal.
TEST(UIControl, StateCombinesTheFlags) {
    struct Case {
        bool enabled, selected, highlighted;
        unsigned state;
    };
    const Case cases[] = {
        {true, false, false, UIControlStateNormal},
        {true, false, true, UIControlStateHighlighted},
        {false, false, false, UIControlStateDisabled},
        {true, true, false, UIControlStateSelected},
        {true, true, true, UIControlStateSelected | UIControlStateHighlighted},
        {false, true, false, UIControlStateSelected | UIControlStateDisabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " selected " << c.selected
                                        << " highlighted " << c.highlighted);
        UIControl control;
        control.setEnabled(c.enabled);
        control.setSelected(c.selected);
        control.setHighlighted(c.highlighted);
        EXPECT_EQ(control.state(), c.state);
        EXPECT_EQ(control.isEnabled(), c.enabled);
        EXPECT_EQ(control.isSelected(), c.selected);
        EXPECT_EQ(control.isHighlighted(), c.highlighted);
    }
}

// The first three calls repeat the defaults (not selected, enabled, not highlighted) and must not
// count. Of the next five, the two repeats add nothing, which leaves 3.
TEST(UIControl, StateSettersRedrawOnlyOnChange) {
    CountingControl control;
    control.setSelected(false);
    control.setEnabled(true);
    control.setHighlighted(false);
    EXPECT_EQ(control.stateChanges, 0);
    control.setSelected(true);
    control.setSelected(true);
    control.setEnabled(false);
    control.setHighlighted(true);
    control.setHighlighted(true);
    EXPECT_EQ(control.stateChanges, 3);
}

// Four registrations: a.second on TouchUpInside, b.first on TouchDown or ValueChanged, a.first on
// TouchUpInside, b.second on TouchCancel. Sending a mask runs each registration whose events
// overlap it once, in registration order. So TouchDown|TouchCancel gives b:first then b:second,
// and AllEvents runs all four.
TEST(UIControl, SendsMatchingActionsInRegistrationOrder) {
    std::vector<std::string> log;
    auto a = std::make_shared<Recorder>("a", log);
    auto b = std::make_shared<Recorder>("b", log);
    auto control = std::make_shared<UIControl>();
    control->addTargetActionForControlEvents(a, &Recorder::second, UIControlEventTouchUpInside);
    control->addTargetActionForControlEvents(b, &Recorder::first,
                                             UIControlEventTouchDown | UIControlEventValueChanged);
    control->addTargetActionForControlEvents(a, &Recorder::first, UIControlEventTouchUpInside);
    control->addTargetActionForControlEvents(b, &Recorder::second, UIControlEventTouchCancel);

    struct Case {
        unsigned events;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {UIControlEventTouchUpInside, {"a:second", "a:first"}},
        {UIControlEventValueChanged, {"b:first"}},
        {UIControlEventTouchDown, {"b:first"}},
        {UIControlEventTouchUpOutside, {}},
        {UIControlEventTouchDown | UIControlEventTouchCancel, {"b:first", "b:second"}},
        {UIControlEventAllEvents, {"a:second", "b:first", "a:first", "b:second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "events " << c.events);
        log.clear();
        control->sendActionsForControlEvents(c.events);
        EXPECT_EQ(log, c.expected);
    }
    // a last ran in the AllEvents case, and the sender passed was the control itself.
    EXPECT_EQ(a->lastSender, control.get());
}

// The member pointer's class is Recorder while the target is a DerivedRecorder.
TEST(UIControl, AcceptsAnInheritedMemberFunction) {
    std::vector<std::string> log;
    auto target = std::make_shared<DerivedRecorder>("d", log);
    UIControl control;
    control.addTargetActionForControlEvents(target, &Recorder::first, UIControlEventValueChanged);
    control.sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(log, std::vector<std::string>{"d:first"});
}

// gone is registered twice, once by member pointer and once by selector closure, and the expected
// log shows neither runs.
TEST(UIControl, SkipsTargetsThatAreGone) {
    std::vector<std::string> log;
    auto kept = std::make_shared<Recorder>("kept", log);
    auto gone = std::make_shared<Recorder>("gone", log);
    UIControl control;
    control.addTargetActionForControlEvents(gone, &Recorder::first, UIControlEventValueChanged);
    control.addTargetActionForControlEvents(std::weak_ptr<NSObject>(gone),
                                            gone->methodForSelector("pressed:"),
                                            UIControlEventValueChanged);
    control.addTargetActionForControlEvents(kept, &Recorder::first, UIControlEventValueChanged);
    // The control holds its targets weakly: releasing the last owner ends the target.
    std::weak_ptr<Recorder> watch = gone;
    gone.reset();
    ASSERT_TRUE(watch.expired());

    control.sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(log, std::vector<std::string>{"kept:first"});
}

// The selector closure's sender must be the control, checked through lastSender below.
TEST(UIControl, SelectorActionsRunOnTheirTarget) {
    std::vector<std::string> log;
    auto owner = std::make_shared<Recorder>("owner", log);
    auto control = std::make_shared<UIControl>();
    control->addTargetActionForControlEvents(std::weak_ptr<NSObject>(owner),
                                             owner->methodForSelector("pressed:"),
                                             UIControlEventTouchUpInside);
    // An unknown selector connects nothing.
    control->addTargetActionForControlEvents(std::weak_ptr<NSObject>(owner),
                                             owner->methodForSelector("unknown:"),
                                             UIControlEventTouchUpInside);
    // The null action from the unknown selector added no events, so the mask holds only
    // TouchUpInside.
    EXPECT_EQ(control->allControlEvents(), unsigned(UIControlEventTouchUpInside));

    control->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(log, std::vector<std::string>{"owner:pressed"});
    EXPECT_EQ(owner->lastSender, control.get());
}

// a stays registered for TouchDown and b for ValueChanged; the log order follows the two sends,
// ValueChanged first.
TEST(UIControl, RemovingTakesOnlyTheGivenEventsOfTheGivenTarget) {
    std::vector<std::string> log;
    auto a = std::make_shared<Recorder>("a", log);
    auto b = std::make_shared<Recorder>("b", log);
    UIControl control;
    control.addTargetActionForControlEvents(a, &Recorder::first,
                                            UIControlEventTouchDown | UIControlEventValueChanged);
    control.addTargetActionForControlEvents(b, &Recorder::first, UIControlEventValueChanged);

    control.removeTargetActionForControlEvents(a, UIControlEventValueChanged);
    control.sendActionsForControlEvents(UIControlEventValueChanged);
    control.sendActionsForControlEvents(UIControlEventTouchDown);
    EXPECT_EQ(log, (std::vector<std::string>{"b:first", "a:first"}));

    // An empty target stands for all of them.
    log.clear();
    // An empty weak pointer matches every target, and AllEvents every event, so the control ends
    // with no registrations.
    control.removeTargetActionForControlEvents({}, UIControlEventAllEvents);
    control.sendActionsForControlEvents(UIControlEventAllEvents);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(control.allControlEvents(), 0u);
}

TEST(UIControl, AnActionMayReleaseTheControl) {
    // The keyboard tears down views from inside actions; the rest of the send must not touch
    // freed memory.
    std::vector<std::string> log;
    auto target = std::make_shared<Recorder>("t", log);
    auto control = std::make_shared<UIControl>();
    std::weak_ptr<UIControl> watch = control;
    auto owner = std::make_shared<Recorder>("owner", log);
    // The first action drops the only strong owner of the control while the send is running.
    control->addTargetActionForControlEvents(
        std::weak_ptr<NSObject>(owner), [&control](NSObject*) { control.reset(); },
        UIControlEventValueChanged);
    // A later action still reads its sender.
    control->addTargetActionForControlEvents(
        std::weak_ptr<NSObject>(target),
        [&log](NSObject* sender) {
            log.push_back(static_cast<UIControl*>(sender)->isEnabled() ? "enabled" : "disabled");
        },
        UIControlEventValueChanged);

    // A raw pointer is taken because control is emptied during the call.
    UIControl* raw = control.get();
    raw->sendActionsForControlEvents(UIControlEventValueChanged);
    // The expectations require the second action to still run and read its sender, with the
    // control destroyed only by the time the send has returned.
    EXPECT_EQ(log, std::vector<std::string>{"enabled"});
    EXPECT_TRUE(watch.expired());
}

// The control spans 10..50 inside the container, so (20, 20) hits it. Once disabled, the hit test
// returns the container instead of the control, and it returns the control again once re-enabled.
TEST(UIControl, DisabledControlIsSkippedByHitTesting) {
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto control = std::make_shared<UIControl>(CGRectMake(10, 10, 40, 40));
    container->addSubview(control);
    const CGPoint inside = CGPointMake(20, 20);

    EXPECT_EQ(container->hitTestWithEvent(inside, nullptr), control.get());
    control->setEnabled(false);
    EXPECT_EQ(container->hitTestWithEvent(inside, nullptr), container.get());
    control->setEnabled(true);
    EXPECT_EQ(container->hitTestWithEvent(inside, nullptr), control.get());
}
