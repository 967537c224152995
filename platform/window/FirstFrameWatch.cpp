#include "window/FirstFrameWatch.h"

#include <utility>

void FirstFrameWatch::noteInput() {
    inputBefore_ = inputBefore_ || !shown_;
}

void FirstFrameWatch::frameShown() {
    if (shown_) {
        return;
    }
    shown_ = true;
    // Taken out first, so that what it holds is let go after its one call.
    const Handler handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) {
        handler(inputBefore_);
    }
}
