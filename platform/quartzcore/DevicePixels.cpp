/*
 * Converts rectangles and points between points and whole pixels at a scale. Each function first
 * turns a scale that is not positive into 1, so dividing by it is never by zero or negative.
 * roundOut moves edges outward; box rounds edges to the nearest pixel inside the bitmap.
 */
#include "quartzcore/DevicePixels.h"

#include <algorithm>
#include <cmath>

namespace {

CGFloat usable(CGFloat scale) {
    return scale > 0 ? scale : 1;
}

// Clamped to the bitmap before rounding: at scale 2, 10.4 points is 20.8 and gives 21; a negative
// value gives 0.
int nearestPixel(CGFloat points, CGFloat scale, int limit) {
    const CGFloat pixels = std::clamp<CGFloat>(points * scale, 0, limit);
    return static_cast<int>(std::lround(pixels));
}

}  // namespace

CGRect DevicePixels::roundOut(CGRect rect, CGFloat scale) {
    scale = usable(scale);
    rect = CGRectStandardize(rect);
    // For example, x from 0.3 to 1.2 at scale 2 spans pixels 0.6 to 2.4, so the edges become 0 and
    // 3, that is 0 and 1.5 points.
    const CGFloat left = std::floor(CGRectGetMinX(rect) * scale) / scale;
    const CGFloat top = std::floor(CGRectGetMinY(rect) * scale) / scale;
    const CGFloat right = std::ceil(CGRectGetMaxX(rect) * scale) / scale;
    const CGFloat bottom = std::ceil(CGRectGetMaxY(rect) * scale) / scale;
    return CGRectMake(left, top, right - left, bottom - top);
}

CGPoint DevicePixels::offsetToNearestPixel(CGPoint point, CGFloat scale) {
    scale = usable(scale);
    const CGFloat x = point.x * scale;
    const CGFloat y = point.y * scale;
    // For example, x = 0.3 at scale 2 is 0.6 pixels, nearest 1, so the offset is 0.4 / 2 = 0.2
    // points.
    return CGPointMake((std::round(x) - x) / scale, (std::round(y) - y) / scale);
}

DevicePixels::Box DevicePixels::box(CGRect rect, CGFloat scale, int width, int height) {
    scale = usable(scale);
    width = std::max(width, 0);
    height = std::max(height, 0);
    rect = CGRectStandardize(rect);
    // A NaN would pass through std::clamp unchanged, so such a rectangle gives an empty box
    // instead.
    if (!(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
          std::isfinite(rect.size.width) && std::isfinite(rect.size.height))) {
        return {};
    }
    const int left = nearestPixel(CGRectGetMinX(rect), scale, width);
    const int top = nearestPixel(CGRectGetMinY(rect), scale, height);
    const int right = nearestPixel(CGRectGetMaxX(rect), scale, width);
    const int bottom = nearestPixel(CGRectGetMaxY(rect), scale, height);
    // All edges lie in 0 to the bitmap's size, so a rectangle wholly outside gives a width or
    // height of zero.
    return {left, top, right - left, bottom - top};
}
