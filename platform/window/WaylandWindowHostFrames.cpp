#include <wayland-client.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "foundation/NSRunLoop.h"
#include "window/WaylandWindowHostImpl.h"

// The frame loop of the Wayland panel: a frame when the compositor asks for one, and the
// wait until the next, during which input and the wait source are served; and the picture
// kept from an earlier start, shown before the first frame.

namespace {

using Impl = WaylandWindowHost::Impl;

void frameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto* host = static_cast<Impl*>(data);
    wl_callback_destroy(callback);
    host->frameCallback = nullptr;
}

const wl_callback_listener kFrameListener = {frameDone};

}  // namespace

bool WaylandWindowHost::Impl::hasWorkNow() const {
    return !loop.isRunning() || loop.needsRedraw() || quitRequested.load() ||
           (configured && !hidden && frameCallback == nullptr && presenter->wantsToShow());
}

void WaylandWindowHost::Impl::showFrame() {
    if (!presenter->attachNextBuffer()) {
        return;
    }
    frameCallback = wl_surface_frame(surface);
    wl_callback_add_listener(frameCallback, &kFrameListener, this);
    wl_surface_commit(surface);
    if (input && input->hadInput()) {
        firstFrame.noteInput();
    }
    firstFrame.frameShown();
}

bool WaylandWindowHost::Impl::showPicture(const FrameCache::Picture& picture) {
    if (!configured || hidden ||
        !presenter->showPicture(picture, surfaceSize, static_cast<int>(loop.scale()), zoom)) {
        return false;
    }
    // Shown at once: the first frame follows without waiting for the compositor's call.
    wl_surface_commit(surface);
    if (!connection->flush()) {
        loseConnection();
    }
    return true;
}

std::optional<FrameCache::Picture> WaylandWindowHost::Impl::shownPicture() const {
    return presenter->attachedPicture();
}

std::pair<int, int> WaylandWindowHost::Impl::pixelSize() const {
    const int scale = static_cast<int>(loop.scale());
    return {surfaceSize.width * scale, surfaceSize.height * scale};
}

void WaylandWindowHost::Impl::setFirstFrameHandler(FirstFrameHandler handler) {
    firstFrame.setHandler(std::move(handler));
}

bool WaylandWindowHost::Impl::step(bool pace) {
    const std::int64_t start = NSRunLoop::mainRunLoop().nowNanoseconds();
    if (quitRequested.exchange(false)) {
        loop.stop();
    }
    if (loop.isRunning() && !connection->dispatchPending()) {
        loseConnection();
    }
    if (!loop.isRunning()) {
        return false;
    }
    // Timers, display links, animations, layout, and the display stage, which marks the
    // window for drawing when something in it changed.
    NSRunLoop::mainRunLoop().runFrame();
    if (!loop.isRunning()) {
        return false;
    }
    if (loop.takeRedraw()) {
        presenter->draw(*window, surfaceSize, static_cast<int>(loop.scale()), zoom);
    }
    // The picture waits for the compositor's call for a frame and for a free buffer.
    if (configured && !hidden && frameCallback == nullptr && presenter->wantsToShow()) {
        showFrame();
    }
    if (!connection->flush()) {
        loseConnection();
    }
    if (pace && loop.isRunning()) {
        waitForNextFrame(start);
    }
    return loop.isRunning();
}

void WaylandWindowHost::Impl::waitForNextFrame(std::int64_t frameStart) {
    const HostFrameLoop::Wait wait = loop.nextWait(frameStart);
    if (wait.inputTimeout) {
        waitOnDisplay(*wait.inputTimeout);
    }
    // Until the next frame's time, input is handled as it comes: a click on a key types when
    // the button goes up, not at the next frame. What it changes on screen waits for the
    // frame, which keeps its pace. The source and the wake-ups are served as they come.
    for (int rest = wait.millisecondsLeft(); rest > 0 && loop.isRunning() && !quitRequested.load();
         rest = wait.millisecondsLeft()) {
        readDisplay(rest);
    }
    if (!wait.inputTimeout && loop.isRunning()) {
        waitOnDisplay(0);
    }
}

void WaylandWindowHost::Impl::waitOnDisplay(int timeout) {
    readDisplay(hasWorkNow() ? 0 : timeout);
}

void WaylandWindowHost::Impl::readDisplay(int timeout) {
    if (!connection->prepareRead()) {
        loseConnection();
        return;
    }
    // Everything asked goes out before the wait.
    if (!connection->flush()) {
        connection->cancelRead();
        loseConnection();
        return;
    }
    // The source may type meanwhile, through the virtual keyboard on this same connection,
    // whose wait takes the read over (WaylandConnection::prepareRead).
    source.serve(timeout, connection->descriptor());
    if (source.displayEvents() != 0) {
        if (!connection->readEvents()) {
            loseConnection();
            return;
        }
    } else {
        connection->cancelRead();
    }
    if (!connection->dispatchPending()) {
        loseConnection();
    }
}
