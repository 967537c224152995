/*
 * Tests reach into the host's shared state through it. Frames run through the host's own loop with
 * the host's step() unpaced, pixels and frame counts come from its presenter, and made-up events
 * join the queue that nextEvent() drains before the server's.
 */
#include "window/X11WindowHostProbe.h"

#include <utility>

#include "window/X11WindowHostImpl.h"

bool X11WindowHostProbe::runFrames(int count) {
    X11WindowHost::Impl& host = *host_.impl_;
    // The step's result goes back to the loop, which returns false once it was asked to end.
    return host.loop.runFrames(count, [&host] { return host.step(false); });
}

int X11WindowHostProbe::framesDrawn() const {
    return host_.impl_->presenter->framesDrawn();
}

BitmapCanvas::Pixel X11WindowHostProbe::lastFramePixel(CGPoint point) const {
    return host_.impl_->presenter->pixelAtPoint(point);
}

BitmapCanvas::Pixel X11WindowHostProbe::presentedPixel(CGPoint point) const {
    return host_.impl_->presenter->presentedPixelAtPoint(point);
}

CGSize X11WindowHostProbe::windowSize() const {
    return CGSizeMake(host_.impl_->windowWidth, host_.impl_->windowHeight);
}

void X11WindowHostProbe::deliverEvent(std::vector<std::uint8_t> event) {
    host_.impl_->delivered.push_back(std::move(event));
}
