/*
 * Catches X errors on one display while watches are alive, through a single handler that nested
 * watches share; the outermost watch installs it and puts the previous one back.
 */
#include "xtyping/X11ErrorWatch.h"

#include <utility>

namespace {

Display* watchedDisplay = nullptr;
bool watchedError = false;
int watchDepth = 0;
XErrorHandler replacedHandler = nullptr;

int noteError(Display* display, XErrorEvent* error) {
    // Errors on any other display go on to the handler that was in place before.
    if (display == watchedDisplay) {
        watchedError = true;
        return 0;
    }
    return replacedHandler ? replacedHandler(display, error) : 0;
}

}  // namespace

X11ErrorWatch::X11ErrorWatch(Display* display) {
    // Only the outermost watch installs the handler and chooses the display; an inner watch on
    // another display watches the outer one's.
    if (watchDepth++ == 0) {
        watchedDisplay = display;
        replacedHandler = XSetErrorHandler(noteError);
    }
}

X11ErrorWatch::~X11ErrorWatch() {
    if (--watchDepth == 0) {
        XSetErrorHandler(replacedHandler);
        replacedHandler = nullptr;
        watchedDisplay = nullptr;
    }
}

bool X11ErrorWatch::takeError() {
    // The flag is shared, so this also clears an error noted under an enclosing watch.
    return std::exchange(watchedError, false);
}

bool X11ErrorWatch::errorNoted() {
    return watchedError;
}

bool X11ErrorWatch::syncedWithoutError(Display* display) {
    const X11ErrorWatch watch(display);
    // XSync waits until the server has answered every request so far, so their errors arrive
    // before takeError().
    XSync(display, False);
    return !takeError();
}
