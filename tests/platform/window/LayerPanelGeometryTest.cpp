#include "window/LayerPanelGeometry.h"

#include <gtest/gtest.h>

namespace {

using Size = LayerPanelGeometry::Size;

TEST(LayerPanelGeometry, SurfaceIsTheKeyboardInWholeLogicalPixels) {
    struct Case {
        CGSize points;
        Size surface;
    };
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
    const Case cases[] = {
        {{}, 1, 1},    {{1}, 1, 1},   {{2}, 1, 2}, {{1, 3}, 1, 3},
        {{1}, 1.5, 2}, {{2}, 1.5, 2}, {{0}, 0, 1}, {{1}, 100, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.least);
        EXPECT_EQ(LayerPanelGeometry::bufferScale(test.outputs, test.least), test.scale);
    }
    EXPECT_EQ(LayerPanelGeometry::bufferSize({375, 260}, 2), (Size{750, 520}));
}

TEST(LayerPanelGeometry, ConfigureKeepsTheDimensionsItLeavesToTheClient) {
    EXPECT_EQ(LayerPanelGeometry::configured({375, 260}, 0, 0), (Size{375, 260}));
    EXPECT_EQ(LayerPanelGeometry::configured({375, 260}, 1024, 0), (Size{1024, 260}));
    EXPECT_EQ(LayerPanelGeometry::configured({375, 260}, 400, 300), (Size{400, 300}));
}

}  // namespace
