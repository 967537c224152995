// A small program that shows the platform core at work on the virtual clock: a repeating
// timer, a display link and the user-defaults store.
#include <cstdio>
#include <memory>

#include "foundation/NSRunLoop.h"
#include "foundation/NSTimer.h"
#include "quartzcore/CADisplayLink.h"

int main() {
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    int frames = 0;
    auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink&) { ++frames; });
    link->addToRunLoopForMode(loop, NSRunLoopCommonModes);
    auto timer = NSTimer::scheduledTimerWithTimeIntervalRepeatsBlock(0.3, true, [&](NSTimer&) {
        std::printf("timer fired at %.3f s after %d frames\n", loop.currentTime(), frames);
    });
    loop.advance(1.0);
    timer->invalidate();
    link->invalidate();
    std::printf("one second: %d display-link frames\n", frames);
    return 0;
}
