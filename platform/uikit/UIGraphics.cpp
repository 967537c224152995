/*
 * Keeps the open image contexts as a stack of offscreen canvases in a function-local static; the
 * top canvas is the current context.
 */
#include "uikit/UIGraphics.h"

#include <memory>
#include <vector>

#include "drawing/OffscreenCanvas.h"
#include "foundation/NSLog.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"

namespace {

std::vector<std::unique_ptr<OffscreenCanvas>>& imageContexts() {
    static std::vector<std::unique_ptr<OffscreenCanvas>> contexts;
    return contexts;
}

}  // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
    // A scale of 0 takes the main screen's scale.
    if (scale == 0) {
        scale = UIScreen::mainScreen().scale();
    }
    imageContexts().push_back(OffscreenCanvas::make(size, scale, opaque));
}

CGContext* UIGraphicsGetCurrentContext() {
    auto& contexts = imageContexts();
    return contexts.empty() ? nullptr : &contexts.back()->context();
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    auto& contexts = imageContexts();
    // Each call makes a new image of what the canvas holds at that moment.
    return contexts.empty() ? nullptr : std::make_shared<UIImage>(contexts.back()->makeImage());
}

void UIGraphicsEndImageContext() {
    auto& contexts = imageContexts();
    if (contexts.empty()) {
        // Ending with no open context only logs.
        NSLog("UIGraphicsEndImageContext without an open image context");
        return;
    }
    contexts.pop_back();
}
