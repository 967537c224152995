/*
 * Checks the context through a bitmap canvas: transforms that cannot map points, nested
 * transparency layers, text colour and placement, one rasterization of a vector image per size
 * across canvases, and bitmap images scaled to the rectangle they are drawn in.
 */
#include "render/CairoContext.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/NSBundle.h"
#include "platform/render/PixelExpectations.h"
#include "render/BitmapCanvas.h"
#include "render/ImageSource.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImage.h"

namespace {

constexpr ExpectedPixel kRed{255, 0, 0, 255};

// A zero scale, a NaN rotation and an infinite move each leave the fill undrawn; after
// restoreGState the same fill lands, so the unusable matrix did not outlive the saved state or
// leave the context broken.
TEST(CairoContext, UnusableTransformsDrawNothingAndBreakNothing) {
    const CGAffineTransform cases[] = {
        CGAffineTransformMakeScale(0, 1),
        CGAffineTransformMakeRotation(NAN),
        CGAffineTransformMakeTranslation(INFINITY, 0),
    };
    for (const CGAffineTransform& transform : cases) {
        SCOPED_TRACE(::testing::Message()
                     << transform.a << " " << transform.b << " " << transform.c << " "
                     << transform.d << " " << transform.tx << " " << transform.ty);
        BitmapCanvas canvas(CGSizeMake(10, 10), 2);
        CGContext& context = canvas.context();
        context.saveGState();
        context.concatCTM(transform);
        context.fillRect(CGRectMake(0, 0, 10, 10), 0, UIColor::redColor()->cgColor());
        context.restoreGState();
        EXPECT_TRUE(PixelNear(canvas.pixelAtPoint({5, 5}), kClearPixel, 0));
        context.fillRect(CGRectMake(0, 0, 10, 10), 0, UIColor::redColor()->cgColor());
        EXPECT_TRUE(PixelNear(canvas.pixelAtPoint({5, 5}), kRed, 0));
    }
}

// The unmatched endTransparencyLayer is ignored. The left half is red only in the inner layer, so
// 0.5 times 0.5 gives alpha 64; the right half is also filled in the outer layer at full, so only
// the outer 0.5 applies, giving 128.
TEST(CairoContext, TransparencyLayersNest) {
    BitmapCanvas canvas(CGSizeMake(10, 10), 1);
    CGContext& context = canvas.context();
    context.endTransparencyLayer();  // none open: nothing happens
    context.beginTransparencyLayer(0.5);
    context.beginTransparencyLayer(0.5);
    context.fillRect(CGRectMake(0, 0, 10, 10), 0, UIColor::redColor()->cgColor());
    context.endTransparencyLayer();
    context.fillRect(CGRectMake(5, 0, 5, 10), 0, UIColor::redColor()->cgColor());
    context.endTransparencyLayer();
    EXPECT_TRUE(PixelNear(canvas.pixelAt(2, 5), {255, 0, 0, 64}, 2));
    EXPECT_TRUE(PixelNear(canvas.pixelAt(7, 5), {255, 0, 0, 128}, 2));
}

// At scale 2 every fully covered pixel must be pure red, and more than 200 of them show the text
// was drawn; points 1 and 59 across the middle row lie in the margins of centred text.
TEST(CairoContext, DrawsTextInItsColourInsideTheBox) {
    BitmapCanvas canvas(CGSizeMake(60, 30), 2);
    canvas.context().drawText("HHH", UIFont::boldSystemFontOfSize(20)->fontDescription(),
                              UIColor::redColor()->cgColor(), CGRectMake(0, 0, 60, 30),
                              NSTextAlignmentCenter, 1);
    int covered = 0;
    for (int y = 0; y < canvas.pixelHeight(); ++y) {
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            const BitmapCanvas::Pixel pixel = canvas.pixelAt(x, y);
            if (pixel.alpha == 255) {
                ++covered;
                ASSERT_TRUE(PixelNear(pixel, kRed, 0));
            }
        }
    }
    EXPECT_GT(covered, 200);
    // Centred: the middle is covered (the middle H's stem or bar), the margins are not.
    EXPECT_TRUE(PixelNear(canvas.pixelAtPoint({1, 15}), kClearPixel, 0));
    EXPECT_TRUE(PixelNear(canvas.pixelAtPoint({59, 15}), kClearPixel, 0));
}

// Two tinted draws a frame at the same 37 point size, on three new canvases at scale 2, add one
// cached rasterization in all; the count is taken as a difference so rasterizations made before
// this test don't matter.
TEST(CairoContext, VectorImagesAreRasterizedOncePerSize) {
    NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
    const auto globe = UIImage::imageNamed("Globe");
    ASSERT_TRUE(globe);
    const auto& source = dynamic_cast<const ImageSource&>(globe->source());
    const std::size_t before = source.cachedRasterizationCount();
    const UIColor tint(1, 0, 0, 1);
    for (int frame = 0; frame < 3; ++frame) {
        BitmapCanvas canvas(CGSizeMake(100, 100), 2);
        globe->drawInContext(canvas.context(), CGRectMake(0, 0, 37, 37), &tint);
        globe->drawInContext(canvas.context(), CGRectMake(50, 50, 37, 37), &tint);
    }
    EXPECT_EQ(source.cachedRasterizationCount(), before + 1);
}

// Drawn at 2,2 twice as large, the red half covers canvas x 2 to 12 and y 2 to 22: pixel 10,21
// lies inside it, 14,10 in the clear half, and 1,10 and 5,22 just outside, left and below.
TEST(CairoContext, BitmapImagesScaleToTheRectangle) {
    // A 10 x 10 point image, red on the left half and clear on the right, drawn 20 x 20.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), false, 1);
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 5, 10), 0,
                                            UIColor::redColor()->cgColor());
    const auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    BitmapCanvas canvas(CGSizeMake(30, 30), 1);
    image->drawInContext(canvas.context(), CGRectMake(2, 2, 20, 20), nullptr);
    EXPECT_TRUE(PixelNear(canvas.pixelAt(2, 2), kRed, 0));
    EXPECT_TRUE(PixelNear(canvas.pixelAt(10, 21), kRed, 0));
    EXPECT_TRUE(PixelNear(canvas.pixelAt(14, 10), kClearPixel, 0));
    EXPECT_TRUE(PixelNear(canvas.pixelAt(1, 10), kClearPixel, 0));
    EXPECT_TRUE(PixelNear(canvas.pixelAt(5, 22), kClearPixel, 0));
}

}  // namespace
