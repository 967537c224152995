#pragma once

#include <cstddef>
#include <vector>

#include "foundation/CGGeometry.h"

// The parts of a picture that must be drawn again, as a short list of rectangles in points.
// Rectangles that overlap or touch are merged into their union, so the list stays short and
// nothing is drawn twice in one frame; past a handful the whole region becomes one bounding
// rectangle, since drawing a little more costs less than walking the views for many
// rectangles.
class DamageRegion {
public:
    // Beyond this many separate rectangles the region collapses into their bounds.
    static constexpr std::size_t kMaxRects = 8;

    bool isEmpty() const { return rects_.empty(); }
    const std::vector<CGRect>& rects() const { return rects_; }
    // The smallest rectangle holding the whole region; zero when empty.
    CGRect bounds() const;
    bool intersects(CGRect rect) const;

    // Adds a rectangle; empty rectangles and ones not made of finite numbers add nothing.
    void add(CGRect rect);
    void add(const DamageRegion& other);
    void clear() { rects_.clear(); }

    // Grows every rectangle outward to whole pixels at the scale and cuts it to the limit,
    // so that the pixels drawn cover every partly covered pixel and nothing outside.
    void roundOutToPixels(CGFloat scale, CGRect limit);

private:
    void mergeFrom(std::size_t index);

    std::vector<CGRect> rects_;
};
