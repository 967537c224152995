/*
 * Tests UIView's block animations against the main run loop. Each test starts animations through
 * UIView's static animate calls, then moves time forward with advance and checks three things: the
 * model values, the presentation values and the completion flags the fixture records. A model
 * value changes as soon as the block runs, while its presentation value moves towards it as the
 * loop advances. No completion runs inside the animate call itself. Each one arrives on a later
 * turn of the loop, with false when its animation was cut short.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UIView.h"
#include "uikit/UIViewAnimationContext.h"
#include "uikit/UIWindow.h"

class UIViewAnimationTest : public ::testing::Test {
protected:
    // A fresh main run loop for each test gives it a clock at zero, with no scheduled work or
    // running animations left from the test before.
    void SetUp() override { NSRunLoop::resetMainRunLoop(); }
    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }

    // The view starts 100 x 100 at the origin, so its centre is (50, 50) and its alpha starts at
    // 1.
    std::shared_ptr<UIView> view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    // Each completion appends its finished flag, so the vector keeps both the order and the
    // outcome of every completion.
    std::vector<bool> completions;
    // The returned block captures this, so it must not run after the fixture is gone.
    UIView::CompletionBlock record() {
        return [this](bool finished) { completions.push_back(finished); };
    }
};

TEST_F(UIViewAnimationTest, ModelChangesAtOnceWhileThePresentationMovesToIt) {
    UIView::animateWithDurationAnimationsCompletion(
        1.0,
        [&] {
            view->setAlpha(0);
            view->setCenter({150, 50});
        },
        record());
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->center(), CGPointMake(150, 50));
    // No time has passed yet, so the screen still shows the old alpha of 1.
    EXPECT_EQ(view->presentationAlpha(), 1);

    // The ease-in-out curve is symmetric: half the time is half the way.
    loop().advance(0.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
    // The centre's x runs from 50 to 150, so halfway through the time it is at 100.
    EXPECT_NEAR(view->presentationCenter().x, 100, 1e-4);
    // Easing: a quarter of the time is less than a quarter of the way.
    EXPECT_TRUE(completions.empty());

    // 0.49 more seconds leaves the animation 0.01 short of its one-second end, so nothing
    // completes yet. The next 0.01 reaches exactly 1.0 and the animation finishes with true.
    loop().advance(0.49);
    EXPECT_TRUE(completions.empty());
    loop().advance(0.01);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(view->presentationAlpha(), 0);
    // Going far past the end checks that the completion ran only once and that the context dropped
    // the finished animation.
    loop().advance(5);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(UIViewAnimationContext::current().runningAnimationCount(), 0u);
}

TEST_F(UIViewAnimationTest, EaseInOutStartsAndEndsSlowly) {
    UIView::animateWithDurationAnimations(1.0, [&] { view->setAlpha(0); });
    loop().advance(0.25);
    // Alpha runs from 1 to 0, so 1 minus the presented alpha is the share of the way covered;
    // linear timing would give exactly 0.25 here.
    const double quarter = 1 - view->presentationAlpha();
    EXPECT_LT(quarter, 0.25);
    EXPECT_GT(quarter, 0.05);
}

TEST_F(UIViewAnimationTest, BeginFromCurrentStateStartsFromTheValueOnScreen) {
    UIView::animateWithDurationAnimationsCompletion(
        1.0, [&] { view->setAlpha(0); }, record());
    loop().advance(0.5);
    // At 0.5 s the first animation shows alpha 0.5. With this option the new animation to 1 starts
    // from that 0.5 instead of jumping.
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        1.0, 0, UIViewAnimationOptionBeginFromCurrentState, [&] { view->setAlpha(1); }, record());
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);

    // Without the option the animation starts from the model value before the block.
    UIView::animateWithDurationAnimations(1.0, [&] { view->setAlpha(0.2); });
    // The second block set the model alpha to 1, so without the option this animation starts from
    // 1 and the presentation jumps there.
    EXPECT_EQ(view->presentationAlpha(), 1);
}

TEST_F(UIViewAnimationTest, AReplacedAnimationCompletesUnfinishedOnTheNextTurn) {
    UIView::animateWithDurationAnimationsCompletion(
        1.0, [&] { view->setAlpha(0); }, record());
    // The first animation is 0.3 s into its second when a new animation of the same property
    // replaces it.
    loop().advance(0.3);
    UIView::animateWithDurationAnimationsCompletion(
        1.0, [&] { view->setAlpha(0.5); }, record());
    EXPECT_TRUE(completions.empty());
    // advance(0) runs one turn without moving time, which is enough to deliver the replaced
    // animation's false completion.
    loop().advance(0);
    EXPECT_EQ(completions, std::vector<bool>{false});
    loop().advance(1);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
}

TEST_F(UIViewAnimationTest, RepeatWithAutoreverseSwingsForeverAndNeverCompletes) {
    // Three degrees, in radians.
    const double angle = 3 * std::numbers::pi / 180;
    view->setTransform(CGAffineTransformMakeRotation(-angle));
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        0.125, 0,
        UIViewAnimationOptionAllowUserInteraction | UIViewAnimationOptionRepeat |
            UIViewAnimationOptionAutoreverse,
        [&] { view->setTransform(CGAffineTransformMakeRotation(angle)); }, record());
    // For a rotation by θ the matrix has a = cos θ and b = sin θ, so atan2(b, a) recovers θ.
    auto presentedAngle = [&] {
        const CGAffineTransform t = view->presentationTransform();
        return std::atan2(t.b, t.a);
    };
    struct Sample {
        double time;
        double expected;
    } samples[] = {{0.125, angle}, {0.25, -angle}, {0.375, angle}, {10.0, -angle}, {10.0625, 0}};
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.time);
        // advance takes a step rather than an absolute time, so the gap since the previous sample
        // is passed.
        loop().advance(s.time - now);
        now = s.time;
        EXPECT_NEAR(presentedAngle(), s.expected, 1e-6);
    }
    EXPECT_TRUE(completions.empty());

    // Straightening from the current state replaces the swing.
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        0.125, 0, UIViewAnimationOptionBeginFromCurrentState,
        [&] { view->setTransform(CGAffineTransformIdentity); }, record());
    // The swing stood at 0 when it was replaced, and starting from the current state shows that 0
    // at once.
    EXPECT_NEAR(presentedAngle(), 0, 1e-6);
    loop().advance(0.2);
    // The replaced repeating animation reports false. The straightening animation reports true
    // once its 0.125 s has passed.
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    EXPECT_EQ(view->presentationTransform(), CGAffineTransformIdentity);
}

TEST_F(UIViewAnimationTest, ZeroDurationAppliesAtOnceAndCompletesOnTheNextTurn) {
    UIView::animateWithDurationAnimationsCompletion(
        0, [&] { view->setAlpha(0.3); }, record());
    // With zero duration the presentation takes the new value inside the call.
    EXPECT_EQ(view->presentationAlpha(), 0.3);
    EXPECT_TRUE(completions.empty());
    loop().advance(0);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(UIViewAnimationTest, ADelayedAnimationHoldsItsStartValueUntilItBegins) {
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        0.5, 0.5, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, record());
    // Inside the 0.5 s delay the presentation holds the start value of 1.
    loop().advance(0.4);
    EXPECT_EQ(view->presentationAlpha(), 1);
    // At 0.75 s the animation has run 0.25 of its 0.5 s, so the linear curve puts alpha at 0.5.
    loop().advance(0.35);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
    loop().advance(0.25);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(UIViewAnimationTest, NestedBlocksKeepTheirOwnDurations) {
    auto other = std::make_shared<UIView>();
    UIView::animateWithDurationAnimationsCompletion(
        1.0,
        [&] {
            view->setAlpha(0);
            // This call is made from inside the outer block, yet other animates over its own 0.2 s
            // rather than the outer second.
            UIView::animateWithDurationAnimationsCompletion(
                0.2, [&] { other->setAlpha(0); }, record());
        },
        record());
    loop().advance(0.2);
    EXPECT_EQ(other->presentationAlpha(), 0);
    // At 0.2 s only the inner animation has completed.
    EXPECT_EQ(completions, std::vector<bool>{true});
    // The outer ease-in-out animation is a fifth of the way through, so alpha is still above 0.5.
    EXPECT_GT(view->presentationAlpha(), 0.5);
}

TEST_F(UIViewAnimationTest, LayoutInsideABlockAnimatesTheNewFrames) {
    // Row places its first subview at x = inset. Changing inset and laying out inside a block
    // therefore animates the subview's frame.
    struct Row : UIView {
        CGFloat inset = 0;
        void layoutSubviews() override {
            UIView::layoutSubviews();
            subviews()[0]->setFrame(CGRectMake(inset, 0, 10, 10));
        }
    };
    auto row = std::make_shared<Row>();
    row->setFrame(CGRectMake(0, 0, 100, 10));
    row->addSubview(std::make_shared<UIView>());
    // Laying out once before the block puts the subview at x 0, which gives the animation its
    // start value.
    row->layoutIfNeeded();
    UIView::animateWithDurationAnimations(0.2, [&] {
        row->inset = 50;
        row->setNeedsLayout();
        row->layoutIfNeeded();
    });
    EXPECT_EQ(row->subviews()[0]->frame().origin.x, 50);
    EXPECT_EQ(row->subviews()[0]->presentationFrame().origin.x, 0);
    loop().advance(0.1);
    // The curve is symmetric, so halfway through the 0.2 s the subview is halfway from 0 to 50.
    EXPECT_NEAR(row->subviews()[0]->presentationFrame().origin.x, 25, 1e-6);
}

TEST_F(UIViewAnimationTest, AViewLeavingItsWindowCompletesUnfinished) {
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 100, 100));
    window->makeKeyAndVisible();
    window->addSubview(view);
    UIView::animateWithDurationAnimationsCompletion(
        1.0, [&] { view->setAlpha(0); }, record());
    loop().advance(0.2);
    // Leaving the window ends the animation at once: the presentation jumps to the model value of
    // 0.
    view->removeFromSuperview();
    EXPECT_EQ(view->presentationAlpha(), 0);
    // The cut-short animation reports false on the next turn, and never reports again later.
    loop().advance(0);
    EXPECT_EQ(completions, std::vector<bool>{false});
    loop().advance(2);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(UIViewAnimationTest, AnUnchangedValueMakesNoAnimation) {
    UIView::animateWithDurationAnimationsCompletion(
        1.0, [&] { view->setAlpha(1); }, record());
    // Setting alpha to the 1 it already has starts no animation, but the completion still runs,
    // with true.
    EXPECT_EQ(UIViewAnimationContext::current().runningAnimationCount(), 0u);
    loop().advance(0);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(UIViewAnimationTest, TheRunLoopWantsFramesOnlyWhileAnimationsRun) {
    EXPECT_FALSE(loop().wantsFrames());
    UIView::animateWithDurationDelayOptionsAnimationsCompletion(
        0.25, 0.1, 0, [&] { view->setAlpha(0); }, record());
    EXPECT_TRUE(loop().wantsFrames());
    // Its end is scheduled work, so a sleeping frame loop would still wake for it.
    EXPECT_EQ(loop().nextWorkNanoseconds(), 350'000'000);
    // At 0.3 s the animation still runs. By 0.4 s it has ended, so the loop stops wanting frames.
    loop().advance(0.3);
    EXPECT_TRUE(loop().wantsFrames());
    loop().advance(0.1);
    EXPECT_FALSE(loop().wantsFrames());
    EXPECT_EQ(completions, (std::vector<bool>{true}));
}

TEST_F(UIViewAnimationTest, AContextDestroyedBeforeItsAnimationsEndLeavesNoWorkBehind) {
    // The test builds a context on the loop directly and drives it by hand: beginBlock, then
    // viewWillChange before the property is set, then commitBlock.
    auto context = std::make_unique<UIViewAnimationContext>(loop());
    // The count is taken after construction. A drop of one after destruction shows the context
    // removes the stage observer it added.
    const std::size_t observers = loop().stageObserverCount();
    context->beginBlock(1.0, 0, 0, record());
    context->viewWillChange(*view, UIViewAnimatableProperty::Alpha);
    view->setAlpha(0);
    context->commitBlock();
    ASSERT_EQ(context->runningAnimationCount(), 1u);
    EXPECT_EQ(loop().scheduledWorkCount(), 1u);
    // Destroying the context removes its scheduled end, so no completion ever runs.
    context.reset();
    EXPECT_EQ(loop().scheduledWorkCount(), 0u);
    EXPECT_EQ(loop().stageObserverCount(), observers - 1);
    loop().advance(2);
    EXPECT_TRUE(completions.empty());
}

TEST_F(UIViewAnimationTest, AContextThatOutlivesItsRunLoopGivesWayToOneOnTheNext) {
    UIView::animateWithDurationAnimationsCompletion(
        1.0, [&] { view->setAlpha(0); }, record());
    // The main loop is replaced while an animation runs. The next animate call is expected to use
    // a context with only the new animation in it.
    NSRunLoop::resetMainRunLoop();
    UIView::animateWithDurationAnimationsCompletion(
        1.0, [&] { view->setAlpha(1); }, record());
    EXPECT_EQ(UIViewAnimationContext::current().runningAnimationCount(), 1u);
    loop().advance(1);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(view->presentationAlpha(), 1);
}
