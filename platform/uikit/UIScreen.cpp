/*
 * Keeps one process-wide screen whose scale accepts only finite positive values.
 */
#include "uikit/UIScreen.h"

#include <cmath>

#include "foundation/NSLog.h"

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}

void UIScreen::setScale(CGFloat scale) {
    // An unchanged scale returns before the check. NaN never compares equal, so it reaches the
    // check and is refused.
    if (scale == scale_) {
        return;
    }
    if (!std::isfinite(scale) || scale <= 0) {
        NSLog("Ignoring a screen scale of %.2f: it must be a positive number", {scale});
        return;
    }
    scale_ = scale;
}
