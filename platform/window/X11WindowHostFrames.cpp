#include <cstdint>

#include "foundation/NSRunLoop.h"
#include "window/X11WindowHostImpl.h"

// The frame loop of the desktop window: a frame, and the wait until the next, during which
// input and the wait source are served.

bool X11WindowHost::Impl::step(bool pace) {
    const std::int64_t start = NSRunLoop::mainRunLoop().nowNanoseconds();
    if (quitRequested.exchange(false)) {
        loop.stop();
    }
    handleQueuedEvents();
    if (!loop.isRunning()) {
        return false;
    }
    if (cancelTouches) {
        cancelTouches = false;
        touches.cancelAll();
    }
    // Timers, display links, animations, layout, and the display stage, which marks the
    // window for drawing when something in it changed.
    NSRunLoop::mainRunLoop().runFrame();
    if (loop.takeRedraw()) {
        // The UIWindow may have been given another size since the last frame.
        const CGSize layout = layoutSize();
        if (layout.width != fittedLayout.width || layout.height != fittedLayout.height) {
            followWindowSize(fittedWindow, false);
        }
        // A frame that could not reach the window is tried again at the next refresh, so
        // that its pixels do not stay stale until something else changes.
        if (!presenter->present(*window, loop.scale(), fit.pixelX, fit.pixelY) &&
            presenter->wantsToShow()) {
            loop.setNeedsRedraw();
        }
        if (presenter->framesDrawn() > 0) {
            firstFrame.frameShown();
        }
    }
    flush();
    if (pace && loop.isRunning()) {
        waitForNextFrame(start);
    }
    return loop.isRunning();
}

// Until the next frame's time, input is handled as it comes: a click on a key types when
// the button goes up, not at the next refresh. What it changes on screen waits for the
// frame, which keeps its pace. The source and the wake-ups are served as they come.
void X11WindowHost::Impl::waitForNextFrame(std::int64_t frameStart) {
    const HostFrameLoop::Wait wait = loop.nextWait(frameStart);
    if (wait.inputTimeout) {
        // Asleep until input: unless the events already read want a frame.
        handleQueuedEvents();
        waitOnDisplay(loop.needsRedraw() ? 0 : *wait.inputTimeout);
    }
    bool waited = wait.inputTimeout.has_value();
    for (int rest = wait.millisecondsLeft(); rest > 0 && loop.isRunning() && !quitRequested.load();
         rest = wait.millisecondsLeft()) {
        waitOnDisplay(rest);
        waited = true;
    }
    // Every frame serves the source at least once.
    if (!waited && loop.isRunning()) {
        waitOnDisplay(0);
    }
}

void X11WindowHost::Impl::waitOnDisplay(int timeout) {
    // Events already read from the connection would not wake the wait on its descriptor.
    handleQueuedEvents();
    if (!loop.isRunning() || quitRequested.load()) {
        timeout = 0;
    }
    // Everything asked goes out before the wait.
    flush();
    // A hang-up or an error is found by the read that follows, as the connection's end.
    source.serve(timeout, connection.descriptor());
    handleQueuedEvents();
}
