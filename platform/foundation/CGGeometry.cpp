/*
 * Reads rectangle edges and combines rectangles. Each edge reader goes through CGRectStandardize,
 * so a rectangle with a negative size covers the same area as its positive form. CGRectIsEmpty and
 * CGRectOffset read the fields as given.
 */
#include "foundation/CGGeometry.h"

#include <algorithm>

CGRect CGRectStandardize(CGRect rect) {
    // A width of -4 at x = 10 becomes x = 6 with width 4, and the covered span 6..10 stays the
    // same.
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

CGFloat CGRectGetMinX(CGRect rect) {
    return CGRectStandardize(rect).origin.x;
}
CGFloat CGRectGetMinY(CGRect rect) {
    return CGRectStandardize(rect).origin.y;
}
CGFloat CGRectGetWidth(CGRect rect) {
    // The absolute value matches the standardised width without building the standardised
    // rectangle.
    return std::abs(rect.size.width);
}
CGFloat CGRectGetHeight(CGRect rect) {
    return std::abs(rect.size.height);
}
CGFloat CGRectGetMaxX(CGRect rect) {
    return CGRectGetMinX(rect) + CGRectGetWidth(rect);
}
CGFloat CGRectGetMaxY(CGRect rect) {
    return CGRectGetMinY(rect) + CGRectGetHeight(rect);
}
CGFloat CGRectGetMidX(CGRect rect) {
    return CGRectGetMinX(rect) + CGRectGetWidth(rect) / 2;
}
CGFloat CGRectGetMidY(CGRect rect) {
    return CGRectGetMinY(rect) + CGRectGetHeight(rect) / 2;
}

bool CGRectIsEmpty(CGRect rect) {
    // Only a zero size counts as empty; a negative width or height does not.
    return rect.size.width == 0 || rect.size.height == 0;
}

bool CGRectContainsPoint(CGRect rect, CGPoint point) {
    // Because the test is half-open, a point on the maximum edge is outside, and so is every point
    // of a zero-size rectangle.
    return point.x >= CGRectGetMinX(rect) && point.x < CGRectGetMaxX(rect) &&
           point.y >= CGRectGetMinY(rect) && point.y < CGRectGetMaxY(rect);
}

bool CGRectIntersectsRect(CGRect a, CGRect b) {
    return !CGRectIsEmpty(CGRectIntersection(a, b));
}

CGRect CGRectIntersection(CGRect a, CGRect b) {
    const CGFloat minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    const CGFloat minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    const CGFloat maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const CGFloat maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Rectangles that only touch, such as (0, 0, 4, 4) and (4, 0, 2, 2), get minX = maxX = 4 and
    // give CGRectZero.
    if (maxX <= minX || maxY <= minY) {
        return CGRectZero;
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectUnion(CGRect a, CGRect b) {
    // An empty rectangle adds nothing even when its origin lies far away. When both rectangles are
    // empty, b comes back standardised.
    if (CGRectIsEmpty(a)) {
        return CGRectStandardize(b);
    }
    if (CGRectIsEmpty(b)) {
        return CGRectStandardize(a);
    }
    const CGFloat minX = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    const CGFloat minY = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    const CGFloat maxX = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const CGFloat maxY = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy) {
    rect = CGRectStandardize(rect);
    // Positive dx and dy shrink every side. Insetting (0, 0, 4, 4) by 3 gives (3, 3, -2, -2),
    // which is not standardised.
    return CGRectMake(rect.origin.x + dx, rect.origin.y + dy, rect.size.width - 2 * dx,
                      rect.size.height - 2 * dy);
}

CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy) {
    rect.origin.x += dx;
    rect.origin.y += dy;
    return rect;
}
