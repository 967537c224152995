#pragma once

// Which way the grid scrolls by itself while a dragged item is held near an edge. The
// values are stored with the running display link, as numbers.
enum class VornScrollingDirection : long {
    None = 0,
    Up = 1,     // the content offset's y decreases
    Down = 2,   // y increases
    Left = 3,   // x decreases
    Right = 4,  // x increases
};
