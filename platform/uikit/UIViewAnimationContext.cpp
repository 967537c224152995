/*
 * Keeps one animation context per main run loop and installs it as the views' presentation hook.
 * Views report each animatable change through viewWillChange, which, inside an open block, records
 * the value before the change. commitBlock compares that with the new model value and starts an
 * animation for each difference. A shared Group counts one block's animations so its completion
 * runs once, after the last one ends or is interrupted. presentationValue answers with the value
 * interpolated at the run loop's current time, and views that leave a window or are destroyed lose
 * their animations.
 */
#include "uikit/UIViewAnimationContext.h"

#include <cmath>

#include "uikit/UIWindow.h"

namespace {

// Holds the single context; current() replaces it whenever it no longer serves the main run loop.
std::unique_ptr<UIViewAnimationContext>& slot() {
    static std::unique_ptr<UIViewAnimationContext> context;
    return context;
}

// Values of different alternatives never match. Colours compare through UIColorEqual rather than
// by pointer, and every other alternative uses the variant's own equality.
bool sameValue(const UIViewAnimatableValue& a, const UIViewAnimatableValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* color = std::get_if<UIColorPtr>(&a)) {
        return UIColorEqual(*color, std::get<UIColorPtr>(b));
    }
    return a == b;
}

}  // namespace

UIViewAnimationContext& UIViewAnimationContext::current() {
    std::unique_ptr<UIViewAnimationContext>& context = slot();
    // The old context is destroyed before the new one is built. Its destructor clears the
    // presentation hook first, and only then does the new context install itself; the reverse
    // order would leave the hook empty.
    if (!context || !context->servesMainRunLoop()) {
        context.reset();
        context = std::make_unique<UIViewAnimationContext>(NSRunLoop::mainRunLoop());
        UIView::setPresentation(context.get());
    }
    return *context;
}

UIViewAnimationContext::UIViewAnimationContext(NSRunLoop& runLoop) : runLoop_(runLoop) {
    // While animations run, the windows that show them are drawn every frame.
    frameObserver_ = runLoop.addOwnedObserver(
        RunLoopStage::Animations,
        [this](const RunLoopFrame&) {
            // Views that are not in a window are skipped, since there is nothing of theirs to
            // redraw.
            for (const auto& [view, animations] : animations_) {
                if (UIWindow* window = view->window()) {
                    window->setNeedsDisplayInWindow();
                }
            }
        },
        [this] { return runningAnimationCount() > 0; });
}

UIViewAnimationContext::~UIViewAnimationContext() {
    // The run loop this context served may be gone already, and with it every pending
    // completion; only the views' flags need putting right. The ends of the animations
    // and the frame observer capture this context, and go with it.
    for (auto& [view, animations] : animations_) {
        view->setHasPresentationAnimations(false);
    }
    // Clears the hook that current() installed.
    UIView::setPresentation(nullptr);
}

void UIViewAnimationContext::beginBlock(NSTimeInterval duration, NSTimeInterval delay,
                                        unsigned options, UIView::CompletionBlock completion) {
    // Each block gets its own group, shared by every animation it starts, so the completion waits
    // for all of them.
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    // A negative duration or delay clamps to zero. With a zero duration, commitBlock starts
    // nothing, and the completion runs only through settle.
    transactions_.push_back({NSTimeIntervalToNanoseconds(std::max(0.0, duration)),
                             NSTimeIntervalToNanoseconds(std::max(0.0, delay)),
                             options,
                             std::move(group),
                             {},
                             {}});
}

void UIViewAnimationContext::commitBlock() {
    // Pops the innermost block. An inner block's changes were recorded in its own transaction, so
    // they never reach the outer one.
    Transaction transaction = std::move(transactions_.back());
    transactions_.pop_back();
    const auto& group = transaction.group;
    // All animations of one block share a single start time: now plus the delay.
    const std::int64_t begin = NSAddNanoseconds(runLoop_.nowNanoseconds(), transaction.delay);
    const unsigned options = transaction.options;
    for (Recorded& recorded : transaction.recorded) {
        // Skips views destroyed since their change was recorded (the weak pointer has expired),
        // and skips every change when the duration is zero.
        if (recorded.alive.expired() || transaction.duration <= 0) {
            continue;
        }
        UIViewAnimatableValue to = modelValue(*recorded.view, recorded.property);
        // A property set back to its starting value does not animate.
        if (sameValue(recorded.from, to)) {
            continue;
        }
        // Bits 16 and 17 of options pick the curve: options 0 gives 0 (ease-in-out), and 0x30000
        // gives 3 (linear).
        const auto curve = static_cast<UIViewAnimationCurve::Kind>((options >> 16) & 3);
        start(*recorded.view, recorded.property,
              {std::move(recorded.from), std::move(to), begin, transaction.duration,
               (options & UIViewAnimationOptionRepeat) != 0,
               (options & UIViewAnimationOptionAutoreverse) != 0, curve, group, ScheduledWork()});
    }
    if (group->pending == 0) {
        // Nothing moves: the completion still runs, at the next turn of the run loop.
        settle(group, false);
    }
}

void UIViewAnimationContext::start(UIView& view, UIViewAnimatableProperty property,
                                   Animation animation) {
    ViewAnimations& animations = animations_[&view];
    // A new animation of the same property replaces the running one; the old one's group loses a
    // pending member and hears finished = false.
    if (auto running = animations.find(property); running != animations.end()) {
        interrupt(running->second);
        animations.erase(running);
    }
    animation.group->pending += 1;
    // A repeating animation has no scheduled end and runs until it is interrupted or its view is
    // removed. An autoreversing one ends after two durations: begin 100 ns with duration 50 ends
    // at 200.
    if (!animation.repeats) {
        const std::int64_t length = animation.autoreverses
                                        ? NSAddNanoseconds(animation.duration, animation.duration)
                                        : animation.duration;
        animation.endWork = runLoop_.scheduleOwnedAt(
            NSAddNanoseconds(animation.begin, length),
            [this, viewPointer = &view, property] { finish(viewPointer, property); });
    }
    animations.emplace(property, std::move(animation));
    view.setHasPresentationAnimations(true);
    if (UIWindow* window = view.window()) {
        window->setNeedsDisplayInWindow();
    }
}

void UIViewAnimationContext::interrupt(Animation& animation) {
    // Cancelling the scheduled end keeps finish from decrementing the group a second time.
    animation.endWork.cancel();
    // Marks the whole group unfinished, so the block's completion reports false even if its other
    // animations end normally.
    animation.group->finished = false;
    animation.group->pending -= 1;
    if (animation.group->pending == 0) {
        // settle with false defers the completion to the next turn of the run loop instead of
        // running it inside the caller.
        settle(animation.group, false);
    }
}

void UIViewAnimationContext::finish(UIView* view, UIViewAnimatableProperty property) {
    auto found = animations_.find(view);
    // Nothing to do when the view, or below the property, has no animation left.
    if (found == animations_.end()) {
        return;
    }
    auto animation = found->second.find(property);
    if (animation == found->second.end()) {
        return;
    }
    std::shared_ptr<Group> group = animation->second.group;
    found->second.erase(animation);
    // Drops the view's entry with its last animation, so runningAnimationCount and the frame
    // observer stop counting it.
    if (found->second.empty()) {
        animations_.erase(found);
        view->setHasPresentationAnimations(false);
    }
    if (UIWindow* window = view->window()) {
        window->setNeedsDisplayInWindow();
    }
    // A normal end leaves group->finished unchanged, so the completion hears true unless a sibling
    // animation was interrupted.
    group->pending -= 1;
    if (group->pending == 0) {
        // This runs from the scheduled end itself, so the completion can run at once.
        settle(group, true);
    }
}

void UIViewAnimationContext::settle(const std::shared_ptr<Group>& group, bool atOnce) {
    // A group settles only once: the completion is moved out below, so later calls return here.
    if (!group->completion) {
        return;
    }
    auto completion = std::move(group->completion);
    // Reset explicitly, since a moved-from std::function is left valid but unspecified.
    group->completion = nullptr;
    const bool finished = group->finished;
    if (atOnce) {
        completion(finished);
    } else {
        runLoop_.scheduleAfter(
            0, [completion = std::move(completion), finished] { completion(finished); });
    }
}

void UIViewAnimationContext::removeView(UIView& view) {
    auto found = animations_.find(&view);
    if (found == animations_.end()) {
        return;
    }
    // A context waiting to be replaced must not touch the old run loop. It therefore drops the
    // animations without interrupting them, and their completions never run.
    if (stale()) {
        animations_.erase(found);
        view.setHasPresentationAnimations(false);
        return;
    }
    // Takes the animations out and clears the flag before interrupting them, so the view already
    // has no animations when each interrupt runs.
    ViewAnimations animations = std::move(found->second);
    animations_.erase(found);
    view.setHasPresentationAnimations(false);
    for (auto& [property, animation] : animations) {
        interrupt(animation);
    }
}

std::size_t UIViewAnimationContext::runningAnimationCount() const {
    // Sums over views, so a view with two animated properties counts twice.
    std::size_t count = 0;
    for (const auto& [view, animations] : animations_) {
        count += animations.size();
    }
    return count;
}

void UIViewAnimationContext::viewWillChange(UIView& view, UIViewAnimatableProperty property) {
    // Records only inside an open block, outside performWithoutAnimation, and on a context that
    // still serves the main run loop.
    if (transactions_.empty() || withoutAnimation_ > 0 || stale()) {
        return;
    }
    Transaction& transaction = transactions_.back();
    if (!transaction.recordedKeys.emplace(&view, property).second) {
        return;  // the first change in a block decides where the animation starts
    }
    UIViewAnimatableValue from;
    // With BeginFromCurrentState and the property already animating, the start is the on-screen
    // value rather than the model value, so a retargeted animation does not jump.
    if (!(transaction.options & UIViewAnimationOptionBeginFromCurrentState) ||
        !presentationValue(view, property, from)) {
        from = modelValue(view, property);
    }
    // Keeps a weak pointer beside the raw one so commitBlock can check that the view still exists
    // before using it.
    transaction.recorded.push_back({&view, view.weak_from_this(), property, std::move(from)});
}

void UIViewAnimationContext::viewDidMoveToWindow(UIView& view, UIWindow* window) {
    // Leaving a window cuts the view's animations short; joining a window changes nothing.
    if (!window) {
        removeView(view);
    }
}

void UIViewAnimationContext::viewWillBeDestroyed(UIView& view) {
    removeView(view);
}

bool UIViewAnimationContext::presentationValue(const UIView& view,
                                               UIViewAnimatableProperty property,
                                               UIViewAnimatableValue& value) const {
    if (stale()) {
        return false;
    }
    // The map is keyed by non-const pointers; the cast is needed only for the lookup.
    auto found = animations_.find(const_cast<UIView*>(&view));
    if (found == animations_.end()) {
        return false;
    }
    auto animation = found->second.find(property);
    if (animation == found->second.end()) {
        return false;
    }
    // Interpolated at the run loop's current time, so the value follows the clock rather than a
    // stored frame.
    value = valueAt(animation->second, runLoop_.nowNanoseconds());
    return true;
}

UIViewAnimatableValue UIViewAnimationContext::valueAt(const Animation& animation,
                                                      std::int64_t now) const {
    // Before the start, which covers the delay, the view shows the starting value.
    if (now <= animation.begin) {
        return animation.from;
    }
    // Progress counts elapsed durations: begin 0, duration 200 and now 300 give 1.5.
    const double progress =
        static_cast<double>(now - animation.begin) / static_cast<double>(animation.duration);
    double fraction;
    if (animation.repeats || animation.autoreverses) {
        // Autoreverse without repeat caps at two cycles. At progress 1.25 the cycle is 1, which is
        // odd, so the fraction 0.25 flips to 0.75.
        const double limit = animation.repeats ? progress : std::min(progress, 2.0);
        const double cycle = std::floor(limit);
        fraction = limit - cycle;
        if (animation.autoreverses && static_cast<long long>(cycle) % 2 == 1) {
            fraction = 1 - fraction;
        }
        // After two cycles, an autoreversing animation rests at its start.
        if (!animation.repeats && limit >= 2.0) {
            fraction = 0;
        }
    } else {
        // A plain animation holds its end value past its duration until finish removes it.
        fraction = std::min(progress, 1.0);
    }
    return UIViewAnimationCurve::interpolate(
        animation.from, animation.to, UIViewAnimationCurve::apply(animation.curve, fraction));
}

UIViewAnimatableValue UIViewAnimationContext::modelValue(const UIView& view,
                                                         UIViewAnimatableProperty property) {
    switch (property) {
        case UIViewAnimatableProperty::Center:
            return view.center();
        case UIViewAnimatableProperty::Bounds:
            return view.bounds();
        case UIViewAnimatableProperty::Transform:
            return view.transform();
        case UIViewAnimatableProperty::Alpha:
            return view.alpha();
        case UIViewAnimatableProperty::BackgroundColor:
            return view.backgroundColor();
    }
    // Reached only for a value outside the enumeration.
    return CGFloat(0);
}
