/*
 * Static entry points for block animations. Each shorter form passes its arguments on to the full
 * form. The full form opens a block on the main run loop's animation context, runs the caller's
 * changes so the context records them, then commits, which turns each recorded change into a
 * running animation. performWithoutAnimation instead raises the context's suppression count around
 * its actions, so changes made there are not recorded.
 */
#include "uikit/UIView.h"
#include "uikit/UIViewAnimationContext.h"

void UIView::animateWithDurationAnimations(NSTimeInterval duration, AnimationsBlock animations) {
    // Zero delay and zero options, so the curve bits read as 0 (ease-in-out), and there is no
    // repeat or autoreverse.
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations),
                                                        nullptr);
}

void UIView::animateWithDurationAnimationsCompletion(NSTimeInterval duration,
                                                     AnimationsBlock animations,
                                                     CompletionBlock completion) {
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations),
                                                        std::move(completion));
}

void UIView::animateWithDurationDelayOptionsAnimationsCompletion(NSTimeInterval duration,
                                                                 NSTimeInterval delay,
                                                                 unsigned options,
                                                                 AnimationsBlock animations,
                                                                 CompletionBlock completion) {
    UIViewAnimationContext& context = UIViewAnimationContext::current();
    // beginBlock must come before the animations so the changes they make land in this block's
    // transaction; commitBlock pops that same transaction, so nested blocks behave as a stack.
    context.beginBlock(duration, delay, options, std::move(completion));
    if (animations) {
        animations();
    }
    context.commitBlock();
}

void UIView::performWithoutAnimation(AnimationsBlock actions) {
    UIViewAnimationContext& context = UIViewAnimationContext::current();
    context.beginWithoutAnimation();
    if (actions) {
        actions();
    }
    context.endWithoutAnimation();
}
