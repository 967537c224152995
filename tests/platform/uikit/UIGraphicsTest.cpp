/*
 * Tests the image-context functions. Each begin call pushes a bitmap context with the given size,
 * opacity and scale, the current-context call returns the top of that stack, the snapshot call
 * makes an image from it, and the end call pops it. Drawings are checked by painting the snapshot
 * into a separate BitmapCanvas and comparing its pixels with a direct drawing or an expected
 * pixel. The fixture pops every context a failed test left open and resets the main screen's
 * scale, so later tests do not see them.
 */
#include "uikit/UIGraphics.h"

#include <gtest/gtest.h>

#include "drawing/CGContext.h"
#include "platform/render/PixelExpectations.h"
#include "render/BitmapCanvas.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"

namespace {

// Two colours side by side, a rounded corner and a translucent stripe: enough that a
// copy that is shifted, scaled or loses alpha differs.
void drawSample(CGContext& context) {
    // Only the red half has a corner radius of 4, so the rounding shows on one side and a mirrored
    // or shifted copy would differ.
    context.fillRect(CGRectMake(0, 0, 10, 20), 4, UIColor::redColor()->cgColor());
    context.fillRect(CGRectMake(10, 0, 10, 20), 0, CGColor{0, 0, 1, 1});
    // The half-alpha green stripe crosses both halves, so a copy that drops alpha would differ.
    context.fillRect(CGRectMake(0, 8, 20, 3), 0, CGColor{0, 1, 0, 0.5});
}

class UIGraphicsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Ending until no context remains pops everything an aborted test left open, however deep
        // the stack is.
        while (UIGraphicsGetCurrentContext()) {
            UIGraphicsEndImageContext();
        }
        // Some tests change the screen scale, so it goes back to 2 and each test starts from the
        // same screen.
        UIScreen::mainScreen().setScale(2);
    }
};

TEST_F(UIGraphicsTest, ImageFromAContextDrawsLikeTheDrawing) {
    for (CGFloat scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(20, 20), false, scale);
        ASSERT_NE(UIGraphicsGetCurrentContext(), nullptr);
        drawSample(*UIGraphicsGetCurrentContext());
        const auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), CGSizeMake(20, 20));
        // The size stays 20 by 20 points at every scale; only the scale records the pixel density.
        EXPECT_EQ(image->scale(), scale);

        // Drawn elsewhere, at an offset, it gives the pixels of the drawing itself.
        BitmapCanvas direct(CGSizeMake(30, 30), scale);
        // Both canvases use the same 5-point offset, which checks that drawInContext places the
        // image at its rect and not at the origin.
        direct.context().concatCTM(CGAffineTransformMakeTranslation(5, 5));
        drawSample(direct.context());
        BitmapCanvas copy(CGSizeMake(30, 30), scale);
        image->drawInContext(copy.context(), CGRectMake(5, 5, 20, 20), nullptr);
        // A tolerance of 2 allows small rounding differences between drawing directly and drawing
        // through an image.
        EXPECT_LE(LargestPixelDifference(direct, copy), 2);
    }
}

TEST_F(UIGraphicsTest, ScaleZeroMeansTheScreensScale) {
    struct Case {
        CGFloat screenScale;
        CGFloat requested;
        CGFloat expected;
    };
    // Each case is screen scale, requested scale and expected scale. A request of 0 takes the
    // screen's scale, as in {3, 0, 3}, while any nonzero request wins, as in {3, 1, 1}.
    const Case cases[] = {{2, 0, 2}, {3, 0, 3}, {1, 0, 1}, {3, 1, 1}, {1, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "screen " << c.screenScale << ", requested " << c.requested);
        UIScreen::mainScreen().setScale(c.screenScale);
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, 4), false, c.requested);
        const auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), c.expected);
        EXPECT_EQ(image->size(), CGSizeMake(4, 4));
    }
}

TEST_F(UIGraphicsTest, ContextsStackAndEndInOrder) {
    // With no context open, both queries give null.
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr);
    // Ending with nothing open must be harmless, since TearDown may end more than was begun.
    UIGraphicsEndImageContext();  // nothing open: nothing happens

    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), false, 1);
    CGContext* outer = UIGraphicsGetCurrentContext();
    outer->fillRect(CGRectMake(0, 0, 10, 10), 0, UIColor::redColor()->cgColor());
    // Beginning a second context stacks it above the first without ending the first.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(6, 6), false, 1);
    CGContext* inner = UIGraphicsGetCurrentContext();
    EXPECT_NE(inner, outer);
    // The snapshot comes from the top context only, so it is 6 by 6 and not 10 by 10.
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext()->size(), CGSizeMake(6, 6));
    UIGraphicsEndImageContext();
    // Ending pops back to the same outer context object, not to a new one.
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);

    // The outer context kept its drawing.
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    BitmapCanvas canvas(CGSizeMake(10, 10), 1);
    image->drawInContext(canvas.context(), CGRectMake(0, 0, 10, 10), nullptr);
    // The red fill made before the inner context opened is still there in the middle.
    EXPECT_TRUE(PixelNear(canvas.pixelAt(5, 5), {255, 0, 0, 255}));
}

TEST_F(UIGraphicsTest, OpaqueContextsHaveNoTransparency) {
    struct Case {
        bool opaque;
        ExpectedPixel undrawn;
    };
    // The undrawn pixels of a non-opaque context are clear, while an opaque one starts black with
    // full alpha.
    for (const Case& c : {Case{false, kClearPixel}, Case{true, {0, 0, 0, 255}}}) {
        SCOPED_TRACE(::testing::Message() << "opaque " << c.opaque);
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), c.opaque, 1);
        // The fill covers only x 0 to 5, so pixel 2 samples the fill and pixel 8 samples the
        // undrawn part.
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 5, 10), 0, CGColor{1, 1, 1, 1});
        const auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        BitmapCanvas canvas(CGSizeMake(10, 10), 1);
        image->drawInContext(canvas.context(), CGRectMake(0, 0, 10, 10), nullptr);
        EXPECT_TRUE(PixelNear(canvas.pixelAt(2, 5), {255, 255, 255, 255}));
        EXPECT_TRUE(PixelNear(canvas.pixelAt(8, 5), c.undrawn));
    }
}

}  // namespace
