/*
 * Keeps the damage as a list of rectangles in which none overlaps or touches another. add()
 * standardizes and filters each rectangle, appends it, and lets mergeFrom fold every neighbour it
 * reaches into it; past kMaxRects the list becomes its one bounding rectangle. roundOutToPixels
 * rebuilds the list through add, so rectangles that rounding brings together merge again.
 */
#include "quartzcore/DamageRegion.h"

#include <algorithm>
#include <cmath>

#include "quartzcore/DevicePixels.h"

namespace {

bool isUsable(CGRect rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
           std::isfinite(rect.size.width) && std::isfinite(rect.size.height) &&
           !CGRectIsEmpty(rect);
}

// Touching rectangles merge too: their union is exactly the two of them.
bool overlapsOrTouches(CGRect a, CGRect b) {
    return CGRectGetMinX(a) <= CGRectGetMaxX(b) && CGRectGetMinX(b) <= CGRectGetMaxX(a) &&
           CGRectGetMinY(a) <= CGRectGetMaxY(b) && CGRectGetMinY(b) <= CGRectGetMaxY(a);
}

}  // namespace

CGRect DamageRegion::bounds() const {
    if (rects_.empty()) {
        return CGRectZero;
    }
    // Seeded with the first rectangle, so the loop's union of it with itself changes nothing.
    CGRect all = rects_.front();
    for (const CGRect& rect : rects_) {
        all = CGRectUnion(all, rect);
    }
    return all;
}

bool DamageRegion::intersects(CGRect rect) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [rect](CGRect damaged) { return CGRectIntersectsRect(damaged, rect); });
}

void DamageRegion::add(CGRect rect) {
    rect = CGRectStandardize(rect);
    if (!isUsable(rect)) {
        return;
    }
    rects_.push_back(rect);
    mergeFrom(rects_.size() - 1);
    // For example, eight separate rectangles plus a ninth that touches none make nine, above
    // eight, so all nine become their bounds.
    if (rects_.size() > kMaxRects) {
        const CGRect all = bounds();
        rects_.assign(1, all);
    }
}

void DamageRegion::add(const DamageRegion& other) {
    for (const CGRect& rect : other.rects_) {
        add(rect);
    }
}

// The rectangle at the index may overlap others; a union can reach further rectangles in
// turn, so merging goes on until the grown rectangle touches no other.
void DamageRegion::mergeFrom(std::size_t index) {
    // Taken out first, so the loop never matches the rectangle with itself.
    CGRect grown = rects_[index];
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(index));
    bool merged = true;
    while (merged) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (overlapsOrTouches(*it, grown)) {
                grown = CGRectUnion(grown, *it);
                // The erase invalidates the iterator, and the grown rectangle may now reach ones
                // already passed, so the scan starts over.
                rects_.erase(it);
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(grown);
}

void DamageRegion::roundOutToPixels(CGFloat scale, CGRect limit) {
    std::vector<CGRect> rounded;
    // Swapping leaves rects_ empty, so add rebuilds it and merges rectangles that now meet.
    rounded.swap(rects_);
    for (const CGRect& rect : rounded) {
        add(CGRectIntersection(DevicePixels::roundOut(rect, scale), limit));
    }
}
