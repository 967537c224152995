/*
 * Lets tests drive a host's frames and read back what it drew by reaching its Impl as a friend:
 * frames run unpaced, and the counts and pixels come from the presenter.
 */
#include "window/WaylandWindowHostProbe.h"

#include "window/WaylandWindowHostImpl.h"

bool WaylandWindowHostProbe::runFrames(int count) {
    WaylandWindowHost::Impl& host = *host_.impl_;
    return host.loop.runFrames(count, [&host] {
        // Not pacing skips the wait for the compositor's frame call, and the zero-timeout read
        // afterwards only collects events already there.
        if (!host.step(false)) {
            return false;
        }
        // Without waiting, the compositor's answers are read as they come.
        host.waitOnDisplay(0);
        return true;
    });
}

int WaylandWindowHostProbe::framesDrawn() const {
    return host_.impl_->presenter->framesShown();
}

BitmapCanvas::Pixel WaylandWindowHostProbe::lastFramePixel(CGPoint point) const {
    return host_.impl_->presenter->pixelAtPoint(point);
}
