/*
 * Tests snapshotViewAfterScreenUpdates by drawing a view and its snapshot, each alone, into bitmap
 * canvases and comparing the pixels. renderAlone draws just one view's layer at a given scale.
 * LargestPixelDifference compares two such canvases, and 2 is the noise the tests allow. The
 * fixture puts the main screen scale back to 2 after each test, because one test changes it.
 */
#include <gtest/gtest.h>

#include "platform/render/PixelExpectations.h"
#include "render/BitmapCanvas.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"
#include "uikit/UISnapshotView.h"
#include "uikit/UIView.h"

namespace {

std::shared_ptr<UIView> makeView(CGRect frame, UIColorPtr background) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(std::move(background));
    return view;
}

// A rounded cell of 30 x 20 at (7, 9) with a half-transparent stripe in it.
std::shared_ptr<UIView> makeCell() {
    auto cell = makeView(CGRectMake(7, 9, 30, 20), UIColor::redColor());
    cell->layer().setCornerRadius(6);
    cell->addSubview(
        makeView(CGRectMake(5, 5, 20, 5), UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 0.5)));
    return cell;
}

std::unique_ptr<BitmapCanvas> renderAlone(const UIView& view, CGFloat scale) {
    // The canvas takes the bounds size, so the view's frame origin does not shift its drawing.
    auto canvas = std::make_unique<BitmapCanvas>(view.bounds().size, scale);
    view.layer().renderInContext(canvas->context());
    return canvas;
}

class UIViewSnapshotTest : public ::testing::Test {
protected:
    void TearDown() override { UIScreen::mainScreen().setScale(2); }
};

TEST_F(UIViewSnapshotTest, LooksLikeTheViewAtTheScreensScale) {
    for (CGFloat scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        UIScreen::mainScreen().setScale(scale);
        const auto cell = makeCell();
        const auto snapshot = cell->snapshotViewAfterScreenUpdates(true);
        ASSERT_TRUE(snapshot);
        // It stands at the origin with the view's size, ready to be placed.
        EXPECT_EQ(snapshot->frame(), CGRectMake(0, 0, 30, 20));
        const auto* snapshotView = dynamic_cast<const UISnapshotView*>(snapshot.get());
        ASSERT_NE(snapshotView, nullptr);
        // The snapshot image takes the main screen's scale at the moment it is made.
        EXPECT_EQ(snapshotView->image()->scale(), scale);
        EXPECT_LE(
            LargestPixelDifference(*renderAlone(*cell, scale), *renderAlone(*snapshot, scale)), 2);
    }
}

TEST_F(UIViewSnapshotTest, KeepsTheLookOfTheMomentItWasTaken) {
    const auto cell = makeCell();
    const auto before = renderAlone(*cell, 2);
    const auto snapshot = cell->snapshotViewAfterScreenUpdates(false);
    // The background changes after the snapshot is taken. The snapshot should still match the
    // earlier drawing and differ widely from the new one.
    cell->setBackgroundColor(UIColor::whiteColor());
    EXPECT_LE(LargestPixelDifference(*before, *renderAlone(*snapshot, 2)), 2);
    EXPECT_GT(LargestPixelDifference(*renderAlone(*cell, 2), *renderAlone(*snapshot, 2)), 100);
}

TEST_F(UIViewSnapshotTest, StretchesToItsBounds) {
    const auto cell = makeView(CGRectMake(0, 0, 20, 20), UIColor::redColor());
    cell->addSubview(makeView(CGRectMake(0, 0, 10, 20), UIColor::whiteColor()));
    const auto snapshot = cell->snapshotViewAfterScreenUpdates(true);
    // Widening the 20 x 20 snapshot to 40 x 20 stretches it twice across. White then covers x 0 to
    // 20 and red covers x 20 to 40, so x 15 and x 25 fall inside each colour.
    snapshot->setFrame(CGRectMake(0, 0, 40, 20));
    const auto canvas = renderAlone(*snapshot, 2);
    EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({15, 10}), {255, 255, 255, 255}));
    EXPECT_TRUE(PixelNear(canvas->pixelAtPoint({25, 10}), {255, 0, 0, 255}));
}

}  // namespace
