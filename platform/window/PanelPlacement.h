#pragma once

#include <array>

// Where a keyboard's desktop window goes on a screen, in the window system's pixels: a panel
// along the bottom of the work area, as an on-screen keyboard sits, or a window put back
// where the person left it. Pure geometry, shared by the window hosts and their tests.
class PanelPlacement {
public:
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    // A panel of that size in the middle of the work area's bottom edge; no wider than the
    // work area, where it then starts at its left edge.
    static Rect alongBottom(Rect workArea, int width, int height);
    // The window moved the least that puts it wholly on the screen (its top left corner on
    // it where it is larger), so that a place kept on a larger screen is not lost off it.
    static Rect keptOnScreen(Rect screen, Rect window);
    // The twelve values of _NET_WM_STRUT_PARTIAL that keep windows out of the band from the
    // panel's top to the bottom of the whole X screen (of that height), along the panel's
    // width: left, right, top, bottom, then the start and end of each.
    static std::array<long, 12> bottomStrut(int rootHeight, Rect panel);
};
