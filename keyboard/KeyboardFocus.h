#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "foundation/CGGeometry.h"

// Where the computer's keyboard acts in the keyboard's window: the text field above the
// keyboard, a key of the grid, or one of the function keys around it.
enum class KeyboardFocusArea { Field, Grid, FunctionKey };

// The moves of the focus among the grid's keys: the arrows, Home and End (the ends of the
// key's line) and Page Up and Page Down (a screen of keys back or forward).
enum class KeyboardFocusMove { Left, Right, Up, Down, LineStart, LineEnd, PageBack, PageForward };

// Which part of the keyboard has the focus of the computer's keyboard, and where its keys
// move it, over plain rectangles: the keys' frames in one coordinate space. It knows
// nothing of views; the keyboard gives it the frames and the function keys in screen order.
class KeyboardFocus {
public:
    struct Place {
        KeyboardFocusArea area = KeyboardFocusArea::Field;
        // The key among the grid's keys or among the function keys; 0 in the field.
        std::size_t index = 0;
        bool operator==(const Place& other) const = default;
    };
    // What Tab goes through now: the field, the grid (entered on gridEntry; none while the
    // grid shows no key) and then the function keys in screen order, round again.
    struct Stops {
        std::optional<std::size_t> gridEntry;
        std::size_t functionKeys = 0;
    };

    const Place& place() const { return place_; }
    bool inField() const { return place_.area == KeyboardFocusArea::Field; }
    void setPlace(Place place) { place_ = place; }
    void returnToField() { place_ = Place{}; }

    // Tab, or Shift+Tab when backward: the next stop after the current one. A place that is
    // no stop any more (its key went) counts as the field.
    void tab(const Stops& stops, bool backward);

    // Moves the focus in the grid to the key that the move reaches among the keys' frames;
    // page is how far one screen of keys reaches the way the grid scrolls ({0, height} for
    // a grid that scrolls down, {width, 0} for one that scrolls sideways). False, with the
    // focus left where it was, outside the grid or where no key lies that way.
    bool move(KeyboardFocusMove move, const std::vector<CGRect>& keys, CGPoint page);
    // Moves the focus along the row of the count function keys: Left and Right to the key
    // beside, Home and End to the first and the last. False, with the focus left where it
    // was, outside the function keys, at the row's end or for another move.
    bool moveAmongFunctionKeys(KeyboardFocusMove move, std::size_t count);

    // The key that the move reaches from the key at from: along an arrow, the nearest key
    // whose centre lies that way, keys of the same line or column first; the first or last
    // key of the line; or the key nearest to the place a screen away, the last one on the
    // way where the keys end sooner.
    static std::optional<std::size_t> neighbour(const std::vector<CGRect>& keys, std::size_t from,
                                                KeyboardFocusMove move, CGPoint page);
    // The key nearest to the top left corner of the visible rectangle among those whose
    // centre lies in it; none when no key is in sight.
    static std::optional<std::size_t> firstShown(const std::vector<CGRect>& keys, CGRect visible);

private:
    Place place_;
};
