/*
 * Checks WindowZoom against a 375 x 260 layout: how a window's size becomes a drawing scale, a
 * zoom and a centring offset, how window places map back to layout points, how big a window a zoom
 * asks for, and how zoom steps and clamping behave. Each table row builds a fresh WindowZoom from
 * a desktop scale and a count of pixels per unit, so rows share no state.
 */
#include "window/WindowZoom.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

const CGSize kCompact = CGSizeMake(375, 260);

TEST(WindowZoom, FitsTheLayoutCentredOnTheSpareSide) {
    struct Case {
        const char* name;
        CGFloat desktopScale;
        CGFloat pixelsPerUnit;
        CGSize window;
        CGFloat drawingScale;
        int pixelX;
        int pixelY;
        CGFloat zoom;
    };
    // At desktop scale 2, a 1000 x 520 window fits by its height (520 / 260 = 2), the layout is
    // 750 wide, and the 250 spare pixels split into 125 on each side. A 3000 x 2080 window at
    // scale 1 would allow 8, but the zoom stops at 4, so the layout is 1500 x 1040 and half of the
    // spare room, (750, 520), becomes the offset. An empty window still gets a scale and zoom of
    // 0.5.
    const Case cases[] = {
        {"the desktop's scale", 2, 1, CGSizeMake(750, 520), 2, 0, 0, 1},
        {"grown by half", 2, 1, CGSizeMake(1125, 780), 3, 0, 0, 1.5},
        {"wider than the aspect", 2, 1, CGSizeMake(1000, 520), 2, 125, 0, 1},
        {"taller than the aspect", 2, 1, CGSizeMake(750, 1000), 2, 0, 240, 1},
        {"units of two pixels", 2, 2, CGSizeMake(375, 260), 2, 0, 0, 1},
        {"fractional scale", 1.5, 1, CGSizeMake(563, 390), 1.5, 0, 0, 1},
        {"beyond the largest zoom", 1, 1, CGSizeMake(3000, 2080), 4, 750, 520, 4},
        {"below the smallest zoom", 1, 1, CGSizeMake(75, 52), 0.2, 0, 0, 0.2},
        {"no window at all", 1, 1, CGSizeMake(0, 0), 0.5, 0, 0, 0.5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const WindowZoom zoom(test.desktopScale, test.pixelsPerUnit);
        const WindowZoom::Fit fit = zoom.fit(kCompact, test.window);
        EXPECT_DOUBLE_EQ(fit.drawingScale, test.drawingScale);
        EXPECT_EQ(fit.pixelX, test.pixelX);
        EXPECT_EQ(fit.pixelY, test.pixelY);
        EXPECT_DOUBLE_EQ(fit.zoom, test.zoom);
    }
}

TEST(WindowZoom, MapsWindowPlacesToLayoutPoints) {
    struct Case {
        const char* name;
        CGFloat pixelsPerUnit;
        CGSize window;
        CGPoint place;
        CGPoint point;
    };
    // The offset is taken off a place before it is divided by the drawing scale. In a 1000 x 520
    // window, (325 - 125) / 2 = 100, and a place left of the offset gives a negative point. With
    // two pixels per unit, (100, 50) is 200 pixels at scale 2, so it maps back to (100, 50).
    const Case cases[] = {
        {"twice the key's place", 1, CGSizeMake(750, 520), CGPointMake(200, 100),
         CGPointMake(100, 50)},
        {"three times the key's place", 1, CGSizeMake(1125, 780), CGPointMake(300, 150),
         CGPointMake(100, 50)},
        {"past the spare side", 1, CGSizeMake(1000, 520), CGPointMake(325, 100),
         CGPointMake(100, 50)},
        {"in the spare side", 1, CGSizeMake(1000, 520), CGPointMake(25, 0), CGPointMake(-50, 0)},
        {"below the spare top", 1, CGSizeMake(750, 1000), CGPointMake(200, 340),
         CGPointMake(100, 50)},
        {"units of two pixels", 2, CGSizeMake(375, 260), CGPointMake(100, 50),
         CGPointMake(100, 50)},
    };
    // A default Fit maps places unchanged.
    const WindowZoom::Fit none;
    EXPECT_EQ(none.pointAt(CGPointMake(3, 4)).x, 3);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const WindowZoom zoom(2, test.pixelsPerUnit);
        const CGPoint point = zoom.fit(kCompact, test.window).pointAt(test.place);
        EXPECT_DOUBLE_EQ(point.x, test.point.x);
        EXPECT_DOUBLE_EQ(point.y, test.point.y);
    }
}

TEST(WindowZoom, WindowSizeIsTheLayoutAtTheDesktopScaleAndZoom) {
    struct Case {
        CGFloat desktopScale;
        CGFloat pixelsPerUnit;
        CGFloat zoom;
        CGSize size;
    };
    // Sizes come out in whole units with the zoom clamped. 375 x 1.25 = 468.75 becomes 469. Zoom
    // 100 stops at 4, giving 1500 x 1040. Zoom 0.1 rises to the half zoom, so 187.5 becomes 188.
    // Two pixels per unit halve the size.
    const Case cases[] = {
        {1, 1, 1, CGSizeMake(375, 260)},    {2, 1, 1, CGSizeMake(750, 520)},
        {2, 1, 1.5, CGSizeMake(1125, 780)}, {2, 2, 1, CGSizeMake(375, 260)},
        {1.25, 1, 1, CGSizeMake(469, 325)}, {1, 1, 100, CGSizeMake(1500, 1040)},
        {1, 1, 0.1, CGSizeMake(188, 130)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.desktopScale) + " x " + std::to_string(test.zoom));
        const WindowZoom zoom(test.desktopScale, test.pixelsPerUnit);
        const CGSize size = zoom.windowSize(kCompact, test.zoom);
        EXPECT_EQ(size.width, test.size.width);
        EXPECT_EQ(size.height, test.size.height);
    }
    // At desktop scale 2 the smallest window is 375 wide, the layout at half zoom.
    const WindowZoom zoom(2, 1);
    EXPECT_EQ(zoom.minimumWindowSize(kCompact).width, 375);
}

TEST(WindowZoom, StepsThroughTheDesktopsZooms) {
    struct Case {
        CGFloat from;
        int steps;
        CGFloat to;
    };
    // Zooms move along fixed rungs. A value between rungs goes to the next rung in the step's
    // direction: 1.3 goes up to 1.5 and down to 1.25. The ends hold at 0.5 and 4. Three steps up
    // from 1 pass 1.1 and 1.25 to reach 1.5.
    const Case cases[] = {
        {1, 1, 1.1}, {1, -1, 0.9},   {1.1, -1, 1}, {1.3, 1, 1.5},   {1.3, -1, 1.25},
        {4, 1, 4},   {0.5, -1, 0.5}, {1, 3, 1.5},  {1.005, 1, 1.1}, {2.4, -2, 1.75},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.from) + " by " + std::to_string(test.steps));
        EXPECT_DOUBLE_EQ(WindowZoom::stepped(test.from, test.steps), test.to);
    }
    EXPECT_EQ(WindowZoom::clamped(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(WindowZoom::clamped(9), WindowZoom::kLargest);
}

}  // namespace
