#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "foundation/NSRunLoop.h"
#include "window/SDLWindowHostImpl.h"
#include "window/X11DisplayConnection.h"

// The frame loop of the desktop window: a frame, and the wait until the next, during which
// input and the wait source are served.

namespace {

// Where the window system gives no descriptor to wait on, the wait for input is cut into
// slices of this many milliseconds, with the wait source served between them.
constexpr int kSourceSliceMilliseconds = 10;

}  // namespace

bool SDLWindowHost::Impl::step(bool pace) {
    const std::int64_t start = NSRunLoop::mainRunLoop().nowNanoseconds();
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
        if (!presenter.present(*window, loop.scale(), fit.pixelX, fit.pixelY) &&
            presenter.wantsToShow()) {
            loop.setNeedsRedraw();
        }
        if (presenter.framesDrawn() > 0) {
            firstFrame.frameShown();
        }
    }
    if (pace && loop.isRunning()) {
        waitForNextFrame(start);
    }
    return loop.isRunning();
}

// Until the next frame's time, input is handled as it comes: a click on a key types when
// the button goes up, not at the next refresh. What it changes on screen waits for the
// frame, which keeps its pace.
void SDLWindowHost::Impl::waitForFrameTime(const HostFrameLoop::Wait& wait, bool serving,
                                           bool& served) {
    const X11DisplayConnection display(sdlWindow.get());
    for (int rest = wait.millisecondsLeft(); rest > 0 && loop.isRunning();
         rest = wait.millisecondsLeft()) {
        if (!serving) {
            if (SDL_WaitEventTimeout(nullptr, rest)) {
                handleQueuedEvents();
            }
            continue;
        }
        // Events that the connection already read are not seen by waiting on it.
        if (display.hasQueuedEvents() ||
            SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            handleQueuedEvents();
        }
        source.serve(rest, display.descriptor());
        served = true;
        handleQueuedEvents();
    }
}

void SDLWindowHost::Impl::waitForNextFrame(std::int64_t frameStart) {
    const HostFrameLoop::Wait wait = loop.nextWait(frameStart);
    const bool serving = source.serving();
    bool served = false;
    if (wait.inputTimeout) {
        if (serving) {
            waitForInputServingSource(*wait.inputTimeout);
            served = true;
        } else {
            // The event stays queued for the next frame; only the wait ends.
            SDL_WaitEventTimeout(nullptr, *wait.inputTimeout);
        }
    }
    waitForFrameTime(wait, serving, served);
    if (serving && !served) {
        source.serve(0);
    }
}

void SDLWindowHost::Impl::waitForInputServingSource(int timeout) {
    const X11DisplayConnection display(sdlWindow.get());
    if (display.descriptor() < 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        for (;;) {
            // What the source did may want a frame (or end the loop).
            if (source.serve(0) || !loop.isRunning() || loop.needsRedraw()) {
                return;
            }
            int slice = kSourceSliceMilliseconds;
            if (timeout >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                slice = static_cast<int>(std::clamp<std::int64_t>(left, 0, slice));
            }
            if (SDL_WaitEventTimeout(nullptr, slice) || slice < kSourceSliceMilliseconds) {
                return;
            }
        }
    }
    // Events that the connection already read are not seen by waiting on it; the window
    // system's own queue neither.
    if (display.hasQueuedEvents() ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        source.serve(0);
        return;
    }
    source.serve(timeout, display.descriptor());
}
