#include "window/WindowZoom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The zooms that Ctrl+plus and Ctrl+minus step through.
constexpr CGFloat kSteps[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4};
// Zooms this close count as the same step, so that a window the window manager rounded
// by a pixel still steps on.
constexpr CGFloat kSameStep = 0.01;

CGFloat positiveOr(CGFloat value, CGFloat fallback) {
    return value > 0 && std::isfinite(value) ? value : fallback;
}

// The pixels that a picture of the points takes at the scale, as the bitmap counts them.
int pixelsOf(CGFloat points, CGFloat scale) {
    return std::max(0, static_cast<int>(std::ceil(points * scale - 1e-6)));
}

}  // namespace

CGPoint WindowZoom::Fit::pointAt(CGPoint windowPoint) const {
    return CGPointMake((windowPoint.x - origin.x) / unitsPerPoint,
                       (windowPoint.y - origin.y) / unitsPerPoint);
}

WindowZoom::WindowZoom(CGFloat desktopScale, CGFloat pixelsPerUnit)
    : desktopScale_(positiveOr(desktopScale, 1)), pixelsPerUnit_(positiveOr(pixelsPerUnit, 1)) {}

void WindowZoom::setPixelsPerUnit(CGFloat pixelsPerUnit) {
    pixelsPerUnit_ = positiveOr(pixelsPerUnit, 1);
}

CGSize WindowZoom::windowSize(CGSize layout, CGFloat zoom) const {
    const CGFloat unitsPerPoint = desktopScale_ * clamped(zoom) / pixelsPerUnit_;
    return CGSizeMake(std::max<CGFloat>(1, std::round(layout.width * unitsPerPoint)),
                      std::max<CGFloat>(1, std::round(layout.height * unitsPerPoint)));
}

CGSize WindowZoom::minimumWindowSize(CGSize layout) const {
    return windowSize(layout, kSmallest);
}

WindowZoom::Fit WindowZoom::fit(CGSize layout, CGSize window) const {
    Fit fit;
    const CGFloat layoutWidth = positiveOr(layout.width, 1);
    const CGFloat layoutHeight = positiveOr(layout.height, 1);
    const CGFloat widthPixels = std::max<CGFloat>(0, std::round(window.width * pixelsPerUnit_));
    const CGFloat heightPixels = std::max<CGFloat>(0, std::round(window.height * pixelsPerUnit_));
    CGFloat scale = std::min(widthPixels / layoutWidth, heightPixels / layoutHeight);
    // However large the window, the picture grows no further than the largest zoom; a
    // window smaller than the smallest (where no window manager keeps the minimum) still
    // shows the whole keyboard, only smaller.
    scale = std::min(scale, desktopScale_ * kLargest);
    if (!(scale > 0)) {
        scale = desktopScale_ * kSmallest;
    }
    fit.drawingScale = scale;
    fit.pixelX = static_cast<int>(std::floor((widthPixels - pixelsOf(layoutWidth, scale)) / 2));
    fit.pixelY = static_cast<int>(std::floor((heightPixels - pixelsOf(layoutHeight, scale)) / 2));
    fit.pixelX = std::max(0, fit.pixelX);
    fit.pixelY = std::max(0, fit.pixelY);
    fit.unitsPerPoint = scale / pixelsPerUnit_;
    fit.origin = CGPointMake(fit.pixelX / pixelsPerUnit_, fit.pixelY / pixelsPerUnit_);
    fit.zoom = scale / desktopScale_;
    return fit;
}

CGFloat WindowZoom::clamped(CGFloat zoom) {
    if (!std::isfinite(zoom)) {
        return 1;
    }
    return std::clamp(zoom, kSmallest, kLargest);
}

CGFloat WindowZoom::stepped(CGFloat zoom, int steps) {
    CGFloat current = clamped(zoom);
    for (; steps > 0; --steps) {
        const auto* next = std::find_if(std::begin(kSteps), std::end(kSteps),
                                        [&](CGFloat step) { return step > current + kSameStep; });
        current = next == std::end(kSteps) ? kLargest : *next;
    }
    for (; steps < 0; ++steps) {
        const auto next = std::find_if(std::rbegin(kSteps), std::rend(kSteps),
                                       [&](CGFloat step) { return step < current - kSameStep; });
        current = next == std::rend(kSteps) ? kSmallest : *next;
    }
    return current;
}
