/*
 * Checks how keyboard focus moves among key frames, between the text field, the key grid and the
 * function keys, and which key is shown first in a scrolled view. Most checks run a table of cases
 * through one call each, with SCOPED_TRACE naming the case that fails. `KeyboardFocus::neighbour`
 * is tested as a static lookup over a vector of frames, a starting index, a move and a page size.
 * The focus object keeps a place that `move`, `moveAmongFunctionKeys`, `tab`, `setPlace` and
 * `returnToField` read and change. A default place is the field, which is where a new focus object
 * starts.
 */
#include "keyboard/KeyboardFocus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Keys of 40 points with 5 between them, laid out as the grid lays them out: down the
// rows of a column first, then the next column to the right.
std::vector<CGRect> columns(std::size_t count, std::size_t rows = 3) {
    std::vector<CGRect> keys;
    for (std::size_t i = 0; i < count; ++i) {
        // Index i goes to column i / rows and row i % rows, so with three rows key 4 lies at x 45,
        // y 45 and key 9 at x 135, y 0.
        keys.push_back(CGRectMake(static_cast<CGFloat>(i / rows) * 45,
                                  static_cast<CGFloat>(i % rows) * 45, 40, 40));
    }
    return keys;
}

using Move = KeyboardFocusMove;
using Area = KeyboardFocusArea;

}  // namespace

TEST(KeyboardFocus, MovesAmongTheKeysAsTheKeysLie) {
    // Six full columns of three rows; a screen shows three columns.
    const std::vector<CGRect> full = columns(18);
    // A grid that scrolls down, four keys a line, with a short last line; a screen shows
    // two lines.
    std::vector<CGRect> lines;
    for (const CGRect& key : columns(38, 4)) {
        // Swapping x and y turns the four-row columns into lines of four keys stacked downward:
        // key i lands on line i / 4 at place i % 4, so 38 keys make nine full lines and a tenth
        // holding only 36 and 37.
        lines.push_back(CGRectMake(key.origin.y, key.origin.x, 40, 40));
    }
    // A last column of two keys, and a wide key at the start of the top line.
    std::vector<CGRect> ragged = columns(8);
    // Key 0 now spans x from -45 to 40 on the top line, and columns(8) leaves the third column
    // with only keys 6 and 7.
    ragged[0] = CGRectMake(-45, 0, 85, 40);
    struct Case {
        const char* name;
        // A reference suffices because every case points at one of the three vectors above, which
        // outlive the loop.
        const std::vector<CGRect>& keys;
        std::size_t from;
        Move move;
        std::optional<std::size_t> reached;
        // The default page is three columns of 45 points across; the cases for the downward grid
        // pass two lines of 45 points down instead.
        CGPoint page = {135, 0};
    };
    const Case cases[] = {
        {"right to the next column's key on the same line", full, 0, Move::Right, 3},
        {"left to the previous column", full, 3, Move::Left, 0},
        {"down the column", full, 0, Move::Down, 1},
        {"up the column", full, 1, Move::Up, 0},
        {"nothing left of the first column", full, 1, Move::Left, std::nullopt},
        {"nothing right of the last column", full, 16, Move::Right, std::nullopt},
        {"nothing above the top line", full, 3, Move::Up, std::nullopt},
        {"nothing below the bottom line", full, 5, Move::Down, std::nullopt},
        {"home to the line's first key", full, 13, Move::LineStart, 1},
        {"end to the line's last key", full, 1, Move::LineEnd, 16},
        {"end at the end already", full, 17, Move::LineEnd, std::nullopt},
        {"page forward a screen along the line", full, 0, Move::PageForward, 9},
        {"page forward stops at the line's end", full, 12, Move::PageForward, 15},
        {"page back a screen along the line", full, 14, Move::PageBack, 5},
        {"page back stops at the line's start", full, 4, Move::PageBack, 1},
        {"right past a short column to the nearest line", ragged, 5, Move::Right, 7},
        {"left into a wide key", ragged, 3, Move::Left, 0},
        {"right out of a wide key", ragged, 0, Move::Right, 3},
        {"down from a wide key", ragged, 0, Move::Down, 1},
        {"home to a wide key", ragged, 6, Move::LineStart, 0},
        {"a key that is not there moves nowhere", full, 18, Move::Right, std::nullopt},
        {"page down two lines", lines, 1, Move::PageForward, 9, {0, 90}},
        {"page up two lines", lines, 9, Move::PageBack, 1, {0, 90}},
        {"page down to the short last line", lines, 29, Move::PageForward, 37, {0, 90}},
        {"page up stops at the top line", lines, 6, Move::PageBack, 2, {0, 90}},
        {"page down at the bottom moves nowhere",
         lines,
         36,
         Move::PageForward,
         std::nullopt,
         {0, 90}},
        {"right along a line", lines, 1, Move::Right, 2, {0, 90}},
        {"down a column", lines, 1, Move::Down, 5, {0, 90}},
        {"end of a line that scrolls down", lines, 5, Move::LineEnd, 7, {0, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional is expected wherever the move has no key to reach, including a
        // starting index past the end.
        EXPECT_EQ(KeyboardFocus::neighbour(c.keys, c.from, c.move, c.page), c.reached);
    }
}

// Arrow moves apply only while the place is in the grid; elsewhere they report false.
TEST(KeyboardFocus, MovesOnlyWhileInTheGrid) {
    const std::vector<CGRect> keys = columns(9);
    KeyboardFocus focus;
    // A new focus is in the field, so the move fails and the focus stays there.
    EXPECT_FALSE(focus.move(Move::Right, keys, {135, 0}));
    EXPECT_TRUE(focus.inField());
    // Key 4 is column 1, row 1 of three full columns, so moving right reaches 7 in the last
    // column.
    focus.setPlace({Area::Grid, 4});
    EXPECT_TRUE(focus.move(Move::Right, keys, {135, 0}));
    EXPECT_EQ(focus.place(), (KeyboardFocus::Place{Area::Grid, 7}));
    // A failed move leaves the place where it was.
    EXPECT_FALSE(focus.move(Move::Right, keys, {135, 0}));
    EXPECT_EQ(focus.place(), (KeyboardFocus::Place{Area::Grid, 7}));
    focus.setPlace({Area::FunctionKey, 0});
    // A function-key place is not moved by the grid's arrow moves.
    EXPECT_FALSE(focus.move(Move::Left, keys, {135, 0}));
    focus.returnToField();
    EXPECT_TRUE(focus.inField());
}

// Function keys form one line of five here: left and right step by one, home and end jump to the
// ends, and any other move is refused.
TEST(KeyboardFocus, MovesAlongTheFunctionKeysToTheirEnds) {
    const struct {
        std::size_t from;
        Move move;
        std::optional<std::size_t> reached;
    } cases[] = {
        {2, Move::Left, 1},
        {2, Move::Right, 3},
        {0, Move::Left, std::nullopt},
        {4, Move::Right, std::nullopt},
        {3, Move::LineStart, 0},
        {1, Move::LineEnd, 4},
        {0, Move::LineStart, std::nullopt},
        {2, Move::Up, std::nullopt},
        {2, Move::PageForward, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << static_cast<int>(c.move));
        KeyboardFocus focus;
        focus.setPlace({Area::FunctionKey, c.from});
        // The return value tells whether the place changed, so a refused move must also leave the
        // place as it was.
        EXPECT_EQ(focus.moveAmongFunctionKeys(c.move, 5), c.reached.has_value());
        EXPECT_EQ(focus.place(),
                  (KeyboardFocus::Place{Area::FunctionKey, c.reached.value_or(c.from)}));
    }
    // Neither in the grid nor in the field do the function keys' moves apply.
    KeyboardFocus focus;
    EXPECT_FALSE(focus.moveAmongFunctionKeys(Move::Right, 5));
    focus.setPlace({Area::Grid, 1});
    // From the grid, a function-key move is refused and the grid place is kept.
    EXPECT_FALSE(focus.moveAmongFunctionKeys(Move::Right, 5));
    EXPECT_EQ(focus.place(), (KeyboardFocus::Place{Area::Grid, 1}));
}

// Tab runs in a ring: field, then the grid's entry key, then each function key in turn, then back
// to the field; backward runs the ring in reverse.
TEST(KeyboardFocus, TabGoesFromTheFieldToTheGridAndThroughTheFunctionKeys) {
    using Place = KeyboardFocus::Place;
    // Stops gives the grid's entry key, or none when the grid has no key, followed by the count of
    // function keys.
    const KeyboardFocus::Stops stops{4, 3};
    const KeyboardFocus::Stops noGrid{std::nullopt, 3};
    struct Case {
        const char* name;
        Place from;
        KeyboardFocus::Stops stops;
        bool backward;
        Place reached;
    };
    const Case cases[] = {
        {"the field to the grid's entry", {}, stops, false, {Area::Grid, 4}},
        {"the grid to the first function key",
         {Area::Grid, 9},
         stops,
         false,
         {Area::FunctionKey, 0}},
        {"one function key to the next",
         {Area::FunctionKey, 1},
         stops,
         false,
         {Area::FunctionKey, 2}},
        {"the last function key round to the field", {Area::FunctionKey, 2}, stops, false, {}},
        {"back from the field to the last function key", {}, stops, true, {Area::FunctionKey, 2}},
        {"back from the first function key into the grid",
         {Area::FunctionKey, 0},
         stops,
         true,
         {Area::Grid, 4}},
        {"back from the grid to the field", {Area::Grid, 4}, stops, true, {}},
        {"an empty grid is passed over", {}, noGrid, false, {Area::FunctionKey, 0}},
        {"a grid that emptied counts as the field",
         {Area::Grid, 2},
         noGrid,
         false,
         {Area::FunctionKey, 0}},
        {"a function key that went counts as the field",
         {Area::FunctionKey, 7},
         stops,
         false,
         {Area::Grid, 4}},
        {"with nothing but the field it stays there", {}, {std::nullopt, 0}, false, {}},
    };
    // A place whose key no longer exists, such as grid 2 with no grid or function key 7 of three,
    // is treated as the field before tabbing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardFocus focus;
        focus.setPlace(c.from);
        focus.tab(c.stops, c.backward);
        EXPECT_EQ(focus.place(), c.reached);
    }
}

// firstShown returns the index of the top-left key lying wholly inside the visible rectangle, or
// none.
TEST(KeyboardFocus, TheFirstShownKeyIsTheTopLeftOneInSight) {
    const std::vector<CGRect> keys = columns(18);
    EXPECT_EQ(KeyboardFocus::firstShown(keys, CGRectMake(0, 0, 135, 135)), 0u);
    // Scrolled by two columns and a half: the half-shown column does not count.
    EXPECT_EQ(KeyboardFocus::firstShown(keys, CGRectMake(115, 0, 135, 135)), 9u);
    // A rectangle beyond every key, like an empty key list, gives no key.
    EXPECT_EQ(KeyboardFocus::firstShown(keys, CGRectMake(900, 0, 135, 135)), std::nullopt);
    EXPECT_EQ(KeyboardFocus::firstShown({}, CGRectMake(0, 0, 135, 135)), std::nullopt);
}
