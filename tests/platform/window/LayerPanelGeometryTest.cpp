/*
 * Tests LayerPanelGeometry's arithmetic for the keyboard's panel: rounding the keyboard's point
 * size to whole logical pixels, choosing an integer buffer scale from the outputs, keeping
 * configured sizes, finding an output's logical width as it is turned, fitting the panel to the
 * narrowest output, and working out a zoom from an output's physical size.
 */
#include "window/LayerPanelGeometry.h"

#include <gtest/gtest.h>

namespace {

using Size = LayerPanelGeometry::Size;

TEST(LayerPanelGeometry, SurfaceIsTheKeyboardInWholeLogicalPixels) {
    struct Case {
        CGSize points;
        Size surface;
    };
    // Sizes round to the nearest pixel, are at least 1 in each dimension and are capped at 16384.
    const Case cases[] = {
        {CGSizeMake(375, 260), {375, 260}},
        {CGSizeMake(375.4, 259.6), {375, 260}},
        {CGSizeMake(0, -3), {1, 1}},
        {CGSizeMake(1e12, 200), {16384, 200}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.points.width) + "x" + std::to_string(test.points.height));
        EXPECT_EQ(LayerPanelGeometry::surfaceSize(test.points), test.surface);
    }
}

TEST(LayerPanelGeometry, BufferScaleIsTheLargestOutputsOrTheLeastAskedFor) {
    struct Case {
        std::vector<int> outputs;
        CGFloat least;
        int scale;
    };
    // The scale is the largest output scale, raised to the least asked for rounded up (1.5 gives
    // 2); an output scale of 0 still gives 1, and a least of 100 leaves the output's 1.
    const Case cases[] = {
        {{}, 1, 1},    {{1}, 1, 1},   {{2}, 1, 2}, {{1, 3}, 1, 3},
        {{1}, 1.5, 2}, {{2}, 1.5, 2}, {{0}, 0, 1}, {{1}, 100, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.least);
        EXPECT_EQ(LayerPanelGeometry::bufferScale(test.outputs, test.least), test.scale);
    }
    // The buffer is the surface times the scale: 375x260 at 2 is 750x520.
    EXPECT_EQ(LayerPanelGeometry::bufferSize({375, 260}, 2), (Size{750, 520}));
}

TEST(LayerPanelGeometry, ConfigureKeepsTheDimensionsItLeavesToTheClient) {
    // A configured dimension of 0 keeps the panel's own; a nonzero one replaces it.
    EXPECT_EQ(LayerPanelGeometry::configured({375, 260}, 0, 0), (Size{375, 260}));
    EXPECT_EQ(LayerPanelGeometry::configured({375, 260}, 1024, 0), (Size{1024, 260}));
    EXPECT_EQ(LayerPanelGeometry::configured({375, 260}, 400, 300), (Size{400, 300}));
}

// A phone's output turned, scaled or fractionally scaled, and outputs yet to tell their mode.
TEST(LayerPanelGeometry, AnOutputsWidthIsInLogicalPixelsAsItIsTurned) {
    struct Case {
        LayerPanelGeometry::Output output;
        int width;
    };
    // Fields: mode width, mode height, transform, scale, then a width that wins when nonzero. Odd
    // transforms swap the mode's sides: 720 wide at scale 2 is 360, turned it is 1440/2 = 720, and
    // a 1440x720 mode under transform 3 is 720/2 = 360; a scale of 0 counts as 1.
    const Case cases[] = {
        {{720, 1440, 0, 2, 0}, 360},    {{720, 1440, 1, 2, 0}, 720}, {{1440, 720, 3, 2, 0}, 360},
        {{1080, 2160, 0, 2, 432}, 432}, {{0, 0, 0, 1, 0}, 0},        {{1024, 768, 2, 0, 0}, 1024},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.width);
        EXPECT_EQ(LayerPanelGeometry::logicalWidth(test.output), test.width);
    }
}

TEST(LayerPanelGeometry, ThePanelIsAsWideAsTheNarrowestOutputWhereTheKeyboardIsWider) {
    // The keyboard is narrowed to the narrowest output narrower than it; outputs of width 0, which
    // have not told their mode, are skipped.
    EXPECT_EQ(LayerPanelGeometry::fittedWidth(375, {}), 375);
    EXPECT_EQ(LayerPanelGeometry::fittedWidth(375, {1024}), 375);
    EXPECT_EQ(LayerPanelGeometry::fittedWidth(375, {360}), 360);
    EXPECT_EQ(LayerPanelGeometry::fittedWidth(375, {1024, 320, 0}), 320);
    EXPECT_EQ(LayerPanelGeometry::fittedWidth(375, {0}), 375);
}

}  // namespace

// The expected zoom is 7 mm over the key's width in millimetres, so larger keys such as the
// monitor's keep a zoom of 1.
TEST(LayerPanelGeometry, AZoomKeepsKeysAFingerWideOnOutputsThatTellTheirSize) {
    using Output = LayerPanelGeometry::Output;
    const struct {
        const char* what;
        Output output;
        double millimetresPerPixel;
        CGFloat zoom;
    } cases[] = {
        // 360 logical pixels across 68 mm: a 32-point key would be 6 mm.
        {"a phone",
         {.modeWidth = 1080,
          .modeHeight = 2160,
          .scale = 3,
          .physicalWidth = 68,
          .physicalHeight = 136},
         68.0 / 360,
         7 / (32 * 68.0 / 360)},
        {"the phone turned, its mode as the panel stands",
         {.modeWidth = 1080,
          .modeHeight = 2160,
          .transform = 1,
          .scale = 3,
          .physicalWidth = 68,
          .physicalHeight = 136},
         136.0 / 720,
         7 / (32 * 136.0 / 720)},
        // 96 pixels an inch: keys of 8.5 mm.
        {"a desktop monitor",
         {.modeWidth = 1920, .modeHeight = 1080, .physicalWidth = 508, .physicalHeight = 286},
         508.0 / 1920,
         1},
        {"a virtual output", {.modeWidth = 360, .modeHeight = 720}, 0, 1},
        {"a placeholder size",
         {.modeWidth = 1920, .modeHeight = 1080, .physicalWidth = 16, .physicalHeight = 9},
         0,
         1},
        // A tiny, dense screen asks for more than the largest zoom.
        {"a watch",
         {.modeWidth = 400, .modeHeight = 400, .physicalWidth = 30, .physicalHeight = 30},
         30.0 / 400,
         LayerPanelGeometry::kLargestZoom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Millimetres per pixel are the physical width over the logical width, with the physical
        // sides turned along with the mode (136 mm over 720 for the turned phone); 0 means
        // unknown, as for no size or a 16x9 size.
        EXPECT_DOUBLE_EQ(LayerPanelGeometry::millimetresPerPixel(c.output), c.millimetresPerPixel);
        EXPECT_DOUBLE_EQ(LayerPanelGeometry::zoom(32, {c.millimetresPerPixel}), c.zoom);
    }
    // On several outputs the densest decides; an output that tells nothing changes nothing.
    EXPECT_DOUBLE_EQ(LayerPanelGeometry::zoom(32, {508.0 / 1920, 0, 68.0 / 360}),
                     7 / (32 * 68.0 / 360));
    // With no outputs, no zoom is applied.
    EXPECT_DOUBLE_EQ(LayerPanelGeometry::zoom(32, {}), 1);
}
