/*
 * Checks that a scroll view cuts off drawing at its own bounds, by rendering view hierarchies into
 * a bitmap and sampling pixels inside and outside the clip. The first test builds a scroll view by
 * hand and compares clipping on with clipping off. The second does the same for a grid, before and
 * after scrolling. The third writes a nib as an XML plist, loads it back, and checks which
 * clipping value each grid gets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UICollectionViewTestSupport.h"
#include "foundation/PlistCoder.h"
#include "platform/render/PixelExpectations.h"
#include "render/BitmapCanvas.h"
#include "uikit/UIColor.h"
#include "uikit/UINib.h"
#include "uikit/UIScrollView.h"

namespace {

// Opaque green as 0–255 channels, matching the colour that greenColor builds from 0–1 components.
constexpr ExpectedPixel kGreen{0, 255, 0, 255};

UIColorPtr greenColor() {
    return UIColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1);
}

// Draws the whole tree under root into a fresh canvas the size of root's bounds; pixels are then
// read by point, fractional points included.
std::unique_ptr<BitmapCanvas> render(UIView& root) {
    auto canvas = std::make_unique<BitmapCanvas>(root.bounds().size, 2);
    root.layer().renderInContext(canvas->context());
    return canvas;
}

}  // namespace

// A scroll view, scrolled by 10 points, over a green subview that reaches past its
// bounds on every side.
TEST(UIScrollViewClipping, ContentIsCutOffAtTheBoundsUnlessClippingIsTurnedOff) {
    // Each setting builds a fresh hierarchy, so the first pass's state cannot leak into the
    // second.
    for (const bool clips : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "clips " << clips);
        auto root = std::make_shared<UIView>(CGRectMake(0, 0, 60, 60));
        auto scrollView = std::make_shared<UIScrollView>(CGRectMake(20, 20, 20, 20));
        // The default is checked before it is overwritten; otherwise the true case would pass even
        // if clipping were off by default.
        EXPECT_TRUE(scrollView->clipsToBounds()) << "clipping is the default";
        scrollView->setClipsToBounds(clips);
        // With offset 10 the bounds origin is (10, 10), so the content's left edge lands at 20 +
        // (-20 - 10) = -10 in root and its right edge at 60: it covers all of root, and only
        // clipping leaves anything clear.
        auto content = std::make_shared<UIView>(CGRectMake(-20, -20, 70, 70));
        content->setBackgroundColor(greenColor());
        scrollView->addSubview(content);
        scrollView->setContentSize({70, 70});
        scrollView->setContentOffset({10, 10});
        root->addSubview(scrollView);

        const auto canvas = render(*root);
        // The four sample points sit 5 points outside each side of the scroll view's 20..40
        // square, where only the overhanging content can draw.
        const ExpectedPixel outside = clips ? kClearPixel : kGreen;
        EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({30, 30}), kGreen));
        // Half a point inside the left and bottom edges: clipping must follow the edges exactly
        // rather than trim inside them.
        EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({20.5, 39.5}), kGreen));
        for (const CGPoint point :
             {CGPointMake(15, 30), CGPointMake(45, 30), CGPointMake(30, 15), CGPointMake(30, 45)}) {
            SCOPED_TRACE(::testing::Message() << "at (" << point.x << ", " << point.y << ")");
            EXPECT_TRUE(PixelNear(canvas->pixelAtPoint(point), outside));
        }
    }
}

// A grid 100 x 60 at (0, 20) of green cells 100 x 40 with 10 between lines: the second
// cell runs past the grid's bottom.
TEST(UIScrollViewClipping, TheGridsCellsAreNotDrawnOutsideTheGrid) {
    // The grid covers y 20..80 in the window; with 40-high cells and 10 between, cell 0 sits at
    // 20..60 and cell 1 at 70..110, so cell 1 overhangs the grid by 30.
    CollectionViewHarness harness(ItemModel::numbered({3}), {{0, 20}, {100, 60}});
    harness.model.itemSize = {100, 40};
    // Changing the model's item size does not reach the layout until it is invalidated, and
    // layoutIfNeeded then places the cells at the new size.
    harness.layout->invalidateLayout();
    harness.window->layoutIfNeeded();
    for (const auto& cell : harness.view->visibleCells()) {
        cell->setBackgroundColor(greenColor());
    }
    ASSERT_NE(harness.cell(1), nullptr);
    // Guards the premise: if the second cell ended inside the grid's height of 60, the
    // below-the-grid check would prove nothing.
    ASSERT_GT(CGRectGetMaxY(harness.cell(1)->frame()), 60);

    UIView& root = *harness.window;
    auto canvas = render(root);
    EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({50, 40}), kGreen)) << "the first cell";
    EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({50, 75}), kGreen)) << "the second, in the grid";
    EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({50, 85}), kClearPixel)) << "below the grid";

    // Scrolled down, the first cell passes above the grid's top.
    harness.view->setContentOffset({0, 30});
    // Offset 30 moves cell 0 to window y -10..30, so y 15 is above the grid's top at 20 and y 22
    // is still inside it.
    harness.window->layoutIfNeeded();
    canvas = render(root);
    EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({50, 15}), kClearPixel)) << "above the grid";
    EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({50, 22}), kGreen));
}

// A stored view hierarchy keeps clipping unless it turns it off for a view that needs it.
TEST(UIScrollViewClipping, AStoredHierarchyMayTurnClippingOff) {
    // Registered before loading so that the nib's "UICollectionView" class entries can be built
    // into objects.
    UICollectionView::registerNibClasses();
    // Builds one object entry; with no value the clipsToBounds key is left out entirely, which
    // tests the default rather than an explicit true.
    auto grid = [](const char* id, std::optional<bool> clips) {
        PlistValue::Dictionary object{{"id", PlistValue(id)},
                                      {"class", PlistValue("UICollectionView")}};
        if (clips) {
            object["clipsToBounds"] = PlistValue(*clips);
        }
        return PlistValue(object);
    };
    const PlistValue::Dictionary nib{
        {"objects", PlistValue(PlistValue::Array{grid("plain", std::nullopt),
                                                 grid("clipping", true), grid("open", false)})}};
    const auto folder = std::filesystem::path(GLYPHBOARD_TEST_BINARY_DIR) / "UIScrollViewClipping";
    std::filesystem::create_directories(folder);
    const auto path = (folder / "Grids.nib").string();
    // Truncates so that a file left by an earlier run is replaced, not appended to.
    std::ofstream(path, std::ios::trunc) << PlistCoder::encodeXML(nib);

    const auto loaded = UINib::nibWithContentsOfFile(path);
    ASSERT_NE(loaded, nullptr);
    const auto objects = loaded->instantiateWithOwnerOptions(nullptr, {});
    ASSERT_EQ(objects.size(), 3u);
    // In object order: the missing key keeps the default of true, and only an explicit false turns
    // clipping off.
    const bool expected[] = {true, true, false};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* view = dynamic_cast<UICollectionView*>(objects[i].get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->clipsToBounds(), expected[i]);
    }
}
