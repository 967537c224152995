/*
 * Works out where the computer keyboard's focus goes among plain rectangles. Tab walks a list of
 * stops built afresh from the field, the grid's entry key and the function keys. An arrow scores
 * every key by its gaps to the start key along and across the arrow. Home and End take the key of
 * the line nearest the line's ends, and Page Up and Page Down take the key nearest a point one
 * page away. KeyboardFocus keeps only a Place; neighbour and firstShown are static and work on
 * whatever frames they are given, whose order must be the order that the place's index counts in.
 */
#include "keyboard/KeyboardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Less than this is the same place: frames are laid out on fractions of a point.
constexpr CGFloat kTolerance = 0.5;
// How much a step across lines or columns weighs against a step along the arrow: enough
// that the key beside wins over a nearer one a line away.
constexpr CGFloat kAcrossWeight = 2;

// One row an arrow: the direction it points in.
struct ArrowRow {
    KeyboardFocusMove move;
    CGFloat dx;
    CGFloat dy;
};
// neighbour scans this table first, so any move not listed here falls through to the line and page
// cases.
constexpr ArrowRow kArrows[] = {
    {KeyboardFocusMove::Left, -1, 0},
    {KeyboardFocusMove::Right, 1, 0},
    {KeyboardFocusMove::Up, 0, -1},
    {KeyboardFocusMove::Down, 0, 1},
};

CGPoint centre(CGRect rect) {
    return {CGRectGetMidX(rect), CGRectGetMidY(rect)};
}

// The space between two ranges, 0 where they overlap.
CGFloat gapBetween(CGFloat minA, CGFloat maxA, CGFloat minB, CGFloat maxB) {
    return std::max<CGFloat>(0, std::max(minA, minB) - std::min(maxA, maxB));
}

std::optional<std::size_t> alongArrow(const std::vector<CGRect>& keys, std::size_t from,
                                      const ArrowRow& arrow) {
    const CGRect origin = keys[from];
    const CGPoint start = centre(origin);
    std::optional<std::size_t> best;
    CGFloat bestScore = std::numeric_limits<CGFloat>::max();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const CGPoint there = centre(keys[i]);
        // The offset projected on the arrow. Keys behind the start, or less than kTolerance ahead
        // of it, are skipped, so moving Right never lands on a key straight above or below.
        const CGFloat along = (there.x - start.x) * arrow.dx + (there.y - start.y) * arrow.dy;
        if (i == from || along <= kTolerance) {
            continue;
        }
        // The space between the keys along the arrow and across it (across a horizontal
        // arrow lie the lines, across a vertical one the columns), so that a wide key counts
        // as near as its edge.
        const CGFloat gapX = gapBetween(CGRectGetMinX(origin), CGRectGetMaxX(origin),
                                        CGRectGetMinX(keys[i]), CGRectGetMaxX(keys[i]));
        const CGFloat gapY = gapBetween(CGRectGetMinY(origin), CGRectGetMaxY(origin),
                                        CGRectGetMinY(keys[i]), CGRectGetMaxY(keys[i]));
        const bool horizontal = arrow.dx != 0;
        const CGFloat gapAlong = horizontal ? gapX : gapY;
        const CGFloat gapAcross = horizontal ? gapY : gapX;
        // The distance of the centres only breaks ties.
        const CGFloat score = gapAlong + kAcrossWeight * gapAcross +
                              std::hypot(there.x - start.x, there.y - start.y) / 100;
        // The strict test keeps the lowest index on an exact tie.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    // Empty when no key lies far enough that way.
    return best;
}

// The keys whose frames the line through the key's centre crosses, itself among them.
std::vector<std::size_t> lineOf(const std::vector<CGRect>& keys, std::size_t from) {
    const CGFloat y = CGRectGetMidY(keys[from]);
    std::vector<std::size_t> line;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The test is half open, so a key whose bottom edge sits exactly on y is left out of the
        // line.
        if (CGRectGetMinY(keys[i]) <= y && y < CGRectGetMaxY(keys[i])) {
            line.push_back(i);
        }
    }
    return line;
}

// The rectangle that all the line's keys lie in.
CGRect lineExtent(const std::vector<CGRect>& keys, const std::vector<std::size_t>& line) {
    // Seeding with the first member avoids a union with an empty rectangle, so the line must hold
    // at least one key.
    CGRect extent = keys[line.front()];
    for (const std::size_t i : line) {
        extent = CGRectUnion(extent, keys[i]);
    }
    return extent;
}

// The key of the line whose centre is nearest to x.
std::size_t nearestOnLine(const std::vector<CGRect>& keys, const std::vector<std::size_t>& line,
                          CGFloat x) {
    // min_element keeps the first of equal distances, so ties go to the earlier index in the line.
    return *std::min_element(line.begin(), line.end(), [&](std::size_t a, std::size_t b) {
        return std::abs(CGRectGetMidX(keys[a]) - x) < std::abs(CGRectGetMidX(keys[b]) - x);
    });
}

// The key whose centre is nearest to the point.
std::size_t nearestTo(const std::vector<CGRect>& keys, CGPoint point) {
    // Starts at 0, so the keys must not be empty; neighbour only calls it after checking from. A
    // point beyond the last key is nearest the keys at the end, so a page near the end stops
    // there.
    std::size_t best = 0;
    CGFloat bestDistance = std::numeric_limits<CGFloat>::max();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const CGPoint there = centre(keys[i]);
        const CGFloat distance = std::hypot(there.x - point.x, there.y - point.y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace

void KeyboardFocus::tab(const Stops& stops, bool backward) {
    // With gridEntry 5 and three function keys the order is Field, Grid 5, Fn0, Fn1, Fn2.
    std::vector<Place> order{Place{}};
    if (stops.gridEntry) {
        order.push_back({KeyboardFocusArea::Grid, *stops.gridEntry});
    }
    for (std::size_t i = 0; i < stops.functionKeys; ++i) {
        order.push_back({KeyboardFocusArea::FunctionKey, i});
    }
    std::size_t at = 0;
    switch (place_.area) {
        case KeyboardFocusArea::Field:
            break;
        case KeyboardFocusArea::Grid:
            // Any key in the grid matches the Grid stop. Without an entry there is no Grid stop,
            // and the place counts as the field.
            at = stops.gridEntry ? 1 : 0;
            break;
        case KeyboardFocusArea::FunctionKey:
            if (place_.index < stops.functionKeys) {
                // A function key index past the current count stays at 0, the field.
                at = (stops.gridEntry ? 2 : 1) + place_.index;
            }
            break;
    }
    const std::size_t count = order.size();
    // Adding count - 1 steps back without unsigned wrap at 0. From Fn1 (at 3 of 5), backward gives
    // (3 + 4) % 5 = 2, which is Fn0.
    place_ = order[(at + (backward ? count - 1 : 1)) % count];
}

bool KeyboardFocus::move(KeyboardFocusMove move, const std::vector<CGRect>& keys, CGPoint page) {
    if (place_.area != KeyboardFocusArea::Grid) {
        return false;
    }
    const auto next = neighbour(keys, place_.index, move, page);
    if (!next) {
        return false;
    }
    place_.index = *next;
    return true;
}

bool KeyboardFocus::moveAmongFunctionKeys(KeyboardFocusMove move, std::size_t count) {
    if (place_.area != KeyboardFocusArea::FunctionKey || place_.index >= count) {
        return false;
    }
    std::size_t next = place_.index;
    switch (move) {
        case KeyboardFocusMove::Left:
            // At the first key the index stays put, and the check below turns that into false. Up,
            // Down and the page moves take the default case.
            next = place_.index > 0 ? place_.index - 1 : place_.index;
            break;
        case KeyboardFocusMove::Right:
            next = place_.index + 1 < count ? place_.index + 1 : place_.index;
            break;
        case KeyboardFocusMove::LineStart:
            next = 0;
            break;
        case KeyboardFocusMove::LineEnd:
            next = count - 1;
            break;
        default:
            break;
    }
    if (next == place_.index) {
        return false;
    }
    place_.index = next;
    return true;
}

std::optional<std::size_t> KeyboardFocus::neighbour(const std::vector<CGRect>& keys,
                                                    std::size_t from, KeyboardFocusMove move,
                                                    CGPoint page) {
    // An index outside the frames, such as one left from older keys, reaches nothing.
    if (from >= keys.size()) {
        return std::nullopt;
    }
    for (const ArrowRow& arrow : kArrows) {
        if (arrow.move == move) {
            return alongArrow(keys, from, arrow);
        }
    }
    const std::vector<std::size_t> line = lineOf(keys, from);
    std::size_t reached = from;
    switch (move) {
        case KeyboardFocusMove::LineStart:
            // The key whose centre lies nearest the line's left edge. With keys of equal width,
            // this is the leftmost key.
            reached = nearestOnLine(keys, line, CGRectGetMinX(lineExtent(keys, line)));
            break;
        case KeyboardFocusMove::LineEnd:
            reached = nearestOnLine(keys, line, CGRectGetMaxX(lineExtent(keys, line)));
            break;
        case KeyboardFocusMove::PageBack:
        case KeyboardFocusMove::PageForward: {
            const CGFloat sign = move == KeyboardFocusMove::PageBack ? -1 : 1;
            const CGPoint start = centre(keys[from]);
            // The target point is one page away from the start's centre, minus the page for
            // PageBack.
            reached = nearestTo(keys, {start.x + sign * page.x, start.y + sign * page.y});
            break;
        }
        default:
            break;
    }
    // Reaching the start key counts as no move, so Home on the line's first key gives nothing.
    return reached == from ? std::nullopt : std::optional<std::size_t>(reached);
}

std::optional<std::size_t> KeyboardFocus::firstShown(const std::vector<CGRect>& keys,
                                                     CGRect visible) {
    std::optional<std::size_t> best;
    CGFloat bestDistance = std::numeric_limits<CGFloat>::max();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!CGRectContainsPoint(visible, centre(keys[i]))) {
            continue;
        }
        // Measured from each key's top left corner to the visible rectangle's corner. Only keys
        // whose centre is in sight are counted, and on a tie the lower index wins.
        const CGFloat distance = std::hypot(CGRectGetMinX(keys[i]) - CGRectGetMinX(visible),
                                            CGRectGetMinY(keys[i]) - CGRectGetMinY(visible));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}
