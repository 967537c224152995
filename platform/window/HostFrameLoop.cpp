/*
 * Holds a window host's frame-loop state and turns it into the wait after each frame. The
 * constructor points the window's display handler at needsRedraw_ and records the main screen's
 * scale, which the destructor puts back. A host's step calls takeRedraw to learn whether to draw,
 * which also sets drewSinceIdle_. It then calls nextWait, which hands the run loop's clock, the
 * frame period and whether anything wants frames to FrameLoopPacing. quit and stop only clear
 * running_.
 */
#include "window/HostFrameLoop.h"

#include <stdexcept>
#include <utility>

#include "foundation/HeapPages.h"
#include "foundation/NSRunLoop.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "window/FrameLoopPacing.h"

int HostFrameLoop::Wait::millisecondsLeft() const {
    return FrameLoopPacing::millisecondsBefore(NSRunLoop::mainRunLoop().nowNanoseconds(),
                                               notBefore);
}

HostFrameLoop::HostFrameLoop(std::shared_ptr<UIWindow> window)
    : window_(std::move(window)), previousScreenScale_(UIScreen::mainScreen().scale()) {
    if (!window_) {
        throw std::invalid_argument("the window host needs a window to show");
    }
    // Any display request from the window only marks the loop for a redraw; the drawing itself
    // waits until the host calls takeRedraw.
    window_->setDisplayHandler([this](UIWindow&) { needsRedraw_ = true; });
}

HostFrameLoop::~HostFrameLoop() {
    // The window may outlive the host: it must not call back into a loop that is gone.
    window_->setDisplayHandler(nullptr);
    UIScreen::mainScreen().setScale(previousScreenScale_);
}

int HostFrameLoop::run(const std::function<bool()>& step) const {
    // The loop never reads running_ itself, so after quit or stop the step has to check isRunning
    // and answer false.
    while (step()) {
    }
    return exitStatus_;
}

bool HostFrameLoop::runFrames(int count, const std::function<bool()>& step) const {
    for (int i = 0; i < count; ++i) {
        if (!step()) {
            return false;
        }
    }
    // Reached only when every step answered true; it then reports whether quit or stop was called
    // during those frames.
    return running_;
}

void HostFrameLoop::quit(int status) {
    exitStatus_ = status;
    running_ = false;
}

bool HostFrameLoop::takeRedraw() {
    if (!needsRedraw_) {
        return false;
    }
    needsRedraw_ = false;
    // Drawing now means the next idle wait gives the heap's free pages back.
    drewSinceIdle_ = true;
    return true;
}

void HostFrameLoop::setFramesPerSecond(int rate) {
    // A rate of zero or less is ignored, which keeps the old period and keeps the division below
    // from dividing by zero.
    if (rate <= 0) {
        return;
    }
    // Integer division truncates: 120 Hz gives 8'333'333 ns.
    frameNanoseconds_ = 1'000'000'000 / rate;
    NSRunLoop::mainRunLoop().setFramesPerSecond(rate);
}

void HostFrameLoop::setScale(CGFloat scale) {
    // Skipped only when both this loop's scale and the screen's already match, so a screen scale
    // changed elsewhere is set again.
    if (scale == scale_ && UIScreen::mainScreen().scale() == scale) {
        return;
    }
    scale_ = scale;
    // Images pick their artwork by the screen's scale.
    UIScreen::mainScreen().setScale(scale);
    window_->setNeedsDisplayInWindow();
    needsRedraw_ = true;
}

HostFrameLoop::Wait HostFrameLoop::nextWait(std::int64_t frameStart) {
    const NSRunLoop& runLoop = NSRunLoop::mainRunLoop();
    const bool wantsFrames = needsRedraw_ || runLoop.wantsFrames();
    const FrameLoopPacing::Plan plan =
        FrameLoopPacing::plan({runLoop.nowNanoseconds(), frameStart, frameNanoseconds_, wantsFrames,
                               runLoop.nextWorkNanoseconds()});
    Wait wait;
    wait.notBefore = plan.notBefore;
    if (plan.wakesForInput) {
        // Going idle: the pictures and bitmaps freed while drawing leave their pages to the
        // system rather than to the heap's high-water mark.
        if (drewSinceIdle_ && !wantsFrames) {
            drewSinceIdle_ = false;
            HeapPages::returnFreePages();
        }
        wait.inputTimeout =
            plan.until ? FrameLoopPacing::millisecondsUntil(runLoop.nowNanoseconds(), *plan.until)
                       : -1;
    }
    return wait;
}
