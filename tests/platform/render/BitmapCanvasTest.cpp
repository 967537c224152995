/*
 * Checks the bitmap canvas: its pixel size for a point size and scale, drawing through its context
 * in points, clearing, writing PNG files with an error and a log line on failure, and images that
 * keep the pixels they were made from.
 */
#include "render/BitmapCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "foundation/NSLog.h"
#include "platform/render/PixelExpectations.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"

namespace {

// Pixel sizes round up: 10.25 at 2 is 20.5, so 21 pixels, and 40 at 1.1 gives 44. A negative or
// NaN side gives 0 pixels, and a scale of 0 or below counts as 1. Each row's stride holds at least
// four bytes per pixel.
TEST(BitmapCanvas, CoversItsSizeInWholePixels) {
    struct Case {
        CGSize size;
        CGFloat scale;
        int width;
        int height;
    };
    const Case cases[] = {
        {{40, 30}, 1, 40, 30},  {{40, 30}, 2, 80, 60},   {{40, 30}, 3, 120, 90},
        {{10.25, 3}, 2, 21, 6}, {{40, 40}, 1.1, 44, 44}, {{-5, 4}, 2, 0, 8},
        {{NAN, 4}, 1, 0, 4},    {{4, 4}, 0, 4, 4},       {{4, 4}, -2, 4, 4},
    };
    // Log lines the odd sizes may cause are swallowed here, and the sink that was there before is
    // put back afterwards.
    const NSLogSink previous = NSLogSetSink([](const std::string&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.size.width << " x " << c.size.height << " at " << c.scale);
        const BitmapCanvas canvas(c.size, c.scale);
        EXPECT_EQ(canvas.pixelWidth(), c.width);
        EXPECT_EQ(canvas.pixelHeight(), c.height);
        EXPECT_GE(canvas.stride(), 4 * c.width);
    }
    NSLogSetSink(previous);
}

// At scale 3 the 10 point canvas is 30 pixels, so the one-point square at 2,2 fills pixels 6 to 8
// both ways and nothing else.
TEST(BitmapCanvas, ContextWorksInPoints) {
    BitmapCanvas canvas(CGSizeMake(10, 10), 3);
    canvas.context().fillRect(CGRectMake(2, 2, 1, 1), 0, UIColor::redColor()->cgColor());
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 6 && x < 9 && y >= 6 && y < 9;
            ASSERT_TRUE(PixelNear(canvas.pixelAt(x, y),
                                  inside ? ExpectedPixel{255, 0, 0, 255} : kClearPixel, 0))
                << x << ", " << y;
        }
    }
    // Pixels outside the bitmap read as clear.
    EXPECT_TRUE(PixelNear(canvas.pixelAt(-1, 0), kClearPixel, 0));
    EXPECT_TRUE(PixelNear(canvas.pixelAt(30, 0), kClearPixel, 0));
}

// The canvas is painted red first, so each case shows clear() replaced it: with a colour, that
// colour (0, 0.5, 1, 0.5 reading back as 0,128,255,128 within 3); without one, clear, or opaque
// black where the canvas is opaque.
TEST(BitmapCanvas, ClearsToAColourOrToNothing) {
    struct Case {
        bool opaque;
        bool withColour;
        ExpectedPixel expected;
    };
    const Case cases[] = {
        {false, true, {0, 128, 255, 128}},
        {false, false, kClearPixel},
        {true, false, {0, 0, 0, 255}},
    };
    const CGColor colour{0, 0.5, 1, 0.5};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "opaque " << c.opaque << ", colour " << c.withColour);
        BitmapCanvas canvas(CGSizeMake(4, 4), 1, c.opaque);
        canvas.context().fillRect(CGRectMake(0, 0, 4, 4), 0, UIColor::redColor()->cgColor());
        canvas.clear(c.withColour ? &colour : nullptr);
        EXPECT_TRUE(PixelNear(canvas.pixelAt(1, 1), c.expected, 3));
    }
}

// The canvas is 5 by 3 points at scale 2, so the file read back measures 10 by 6. A path into a
// folder that doesn't exist fails, fills the error and logs a line.
TEST(BitmapCanvas, WritesPNGOrSaysWhyNot) {
    std::string folder = std::filesystem::temp_directory_path() / "BitmapCanvasTest-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    BitmapCanvas canvas(CGSizeMake(5, 3), 2);
    canvas.context().fillRect(CGRectMake(0, 0, 2.5, 3), 0, UIColor::redColor()->cgColor());
    ASSERT_TRUE(canvas.writePNG(folder + "/out.png"));
    const auto image = UIImage::imageWithContentsOfFile(folder + "/out.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(10, 6));

    std::string logged;
    const NSLogSink previous = NSLogSetSink([&](const std::string& line) { logged += line; });
    std::string error;
    EXPECT_FALSE(canvas.writePNG(folder + "/no/such/folder/out.png", &error));
    NSLogSetSink(previous);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(logged.find("Cannot write the PNG file"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// The image is taken before clear(), yet drawing it back gives red: it holds its own pixels, with
// the canvas's point size and scale.
TEST(BitmapCanvas, ImagesAreCopiesOfTheMoment) {
    BitmapCanvas canvas(CGSizeMake(4, 4), 2);
    canvas.context().fillRect(CGRectMake(0, 0, 4, 4), 0, UIColor::redColor()->cgColor());
    const auto image = canvas.makeImage();
    canvas.clear();
    EXPECT_EQ(image->size(), CGSizeMake(4, 4));
    EXPECT_EQ(image->scale(), 2);
    canvas.context().drawImage(*image, CGRectMake(0, 0, 4, 4), CGImageStyle{});
    EXPECT_TRUE(PixelNear(canvas.pixelAt(3, 3), {255, 0, 0, 255}, 0));
}

}  // namespace
