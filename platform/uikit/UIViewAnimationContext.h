#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UIView.h"
#include "uikit/UIViewAnimationCurve.h"
#include "uikit/UIViewPresentation.h"

// The running block animations of the main run loop: what each open animation block
// records, the animations that show model changes moving on screen, and their
// completions. A new main run loop gets a new context, so each test starts clean.
class UIViewAnimationContext final : public UIViewPresentation {
public:
    static UIViewAnimationContext& current();

    explicit UIViewAnimationContext(NSRunLoop& runLoop);
    ~UIViewAnimationContext() override;

    void beginBlock(NSTimeInterval duration, NSTimeInterval delay, unsigned options,
                    UIView::CompletionBlock completion);
    void commitBlock();
    void beginWithoutAnimation() { ++withoutAnimation_; }
    void endWithoutAnimation() { --withoutAnimation_; }

    // Whether the run loop this context serves is still the main run loop. After the main
    // run loop has been replaced a context only waits to be replaced too; it must not touch
    // the old loop.
    bool servesMainRunLoop() const { return frameObserver_.isOnMainRunLoop(); }

    // How many property animations run now (for tests and the frame loop).
    std::size_t runningAnimationCount() const;

    void viewWillChange(UIView& view, UIViewAnimatableProperty property) override;
    void viewDidMoveToWindow(UIView& view, UIWindow* window) override;
    void viewWillBeDestroyed(UIView& view) override;
    bool presentationValue(const UIView& view, UIViewAnimatableProperty property,
                           UIViewAnimatableValue& value) const override;

private:
    struct Group {
        UIView::CompletionBlock completion;
        int pending = 0;
        bool finished = true;
    };
    struct Recorded {
        UIView* view;
        std::weak_ptr<NSObject> alive;
        UIViewAnimatableProperty property;
        UIViewAnimatableValue from;
    };
    struct Transaction {
        std::int64_t duration;
        std::int64_t delay;
        unsigned options;
        std::shared_ptr<Group> group;
        std::vector<Recorded> recorded;
        // What recorded holds, to be found at once: a block that lays out a grid records
        // every property of thousands of new cells.
        std::set<std::pair<const UIView*, UIViewAnimatableProperty>> recordedKeys;
    };
    struct Animation {
        UIViewAnimatableValue from;
        UIViewAnimatableValue to;
        std::int64_t begin;
        std::int64_t duration;
        bool repeats;
        bool autoreverses;
        UIViewAnimationCurve::Kind curve;
        std::shared_ptr<Group> group;
        // The animation's end; it goes with the animation, and so with the context.
        ScheduledWork endWork;
    };
    using ViewAnimations = std::map<UIViewAnimatableProperty, Animation>;

    static UIViewAnimatableValue modelValue(const UIView& view, UIViewAnimatableProperty property);
    UIViewAnimatableValue valueAt(const Animation& animation, std::int64_t now) const;
    void start(UIView& view, UIViewAnimatableProperty property, Animation animation);
    // Takes an animation away before its end; its completion hears finished = false.
    void interrupt(Animation& animation);
    void finish(UIView* view, UIViewAnimatableProperty property);
    void settle(const std::shared_ptr<Group>& group, bool atOnce);
    void removeView(UIView& view);

    bool stale() const { return !servesMainRunLoop(); }

    NSRunLoop& runLoop_;
    std::vector<Transaction> transactions_;
    int withoutAnimation_ = 0;
    std::unordered_map<UIView*, ViewAnimations> animations_;
    // Tells, too, whether the run loop this context serves is still the main one.
    RunLoopObservation frameObserver_;
};
