#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/CGContext.h"
#include "foundation/NSBundle.h"
#include "platform/render/PixelExpectations.h"
#include "render/BitmapCanvas.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIView.h"

namespace {

constexpr ExpectedPixel kRed{255, 0, 0, 255};
constexpr ExpectedPixel kGreen{0, 255, 0, 255};
constexpr ExpectedPixel kBlue{0, 0, 255, 255};
constexpr ExpectedPixel kWhite{255, 255, 255, 255};
constexpr ExpectedPixel kBlack{0, 0, 0, 255};
// The shadow line of the light character key's artwork.
constexpr ExpectedPixel kKeyShadow{0x88, 0x8b, 0x90, 255};

// A view that draws an image over its bounds, in its tint colour when it is a template.
class ImageDrawingView : public UIView {
public:
    ImageDrawingView(CGRect frame, std::shared_ptr<UIImage> image)
        : UIView(frame), image_(std::move(image)) {}
    void drawInContext(CGContext& context) const override {
        const UIColorPtr tint = tintColor();
        image_->drawInContext(context, presentationBounds(), tint.get());
    }

private:
    std::shared_ptr<UIImage> image_;
};

UIColorPtr blueColor() {
    return UIColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1);
}

UIColorPtr greenColor() {
    return UIColor::colorWithRedGreenBlueAlpha(0, 1, 0, 1);
}

std::shared_ptr<UIView> makeView(CGRect frame, UIColorPtr background) {
    auto view = std::make_shared<UIView>(frame);
    view->setBackgroundColor(std::move(background));
    return view;
}

struct PointCheck {
    CGPoint point;
    ExpectedPixel expected;
};

void expectPixels(const BitmapCanvas& canvas, const std::vector<PointCheck>& checks,
                  int tolerance = 6) {
    for (const PointCheck& check : checks) {
        SCOPED_TRACE(::testing::Message()
                     << "at (" << check.point.x << ", " << check.point.y << ")");
        EXPECT_TRUE(PixelNear(canvas.pixelAtPoint(check.point), check.expected, tolerance));
    }
}

// Renders a root view of 40 x 40 points, with no background of its own, at scale 2.
class CALayerRenderingTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        UIImage::clearNamedImageCache();
    }

    std::unique_ptr<BitmapCanvas> render(CGFloat scale = 2) {
        auto canvas = std::make_unique<BitmapCanvas>(root->bounds().size, scale);
        root->layer().renderInContext(canvas->context());
        return canvas;
    }

    std::shared_ptr<UIView> root = makeView(CGRectMake(0, 0, 40, 40), nullptr);
};

TEST_F(CALayerRenderingTest, BackgroundFillsTheFrameAndNothingElse) {
    root->addSubview(makeView(CGRectMake(10, 10, 20, 10), UIColor::redColor()));
    for (CGFloat scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        expectPixels(*render(scale), {{{10.2, 10.2}, kRed},
                                      {{29.8, 19.8}, kRed},
                                      {{20, 15}, kRed},
                                      {{9.8, 15}, kClearPixel},
                                      {{30.2, 15}, kClearPixel},
                                      {{20, 9.8}, kClearPixel},
                                      {{20, 20.2}, kClearPixel},
                                      {{1, 1}, kClearPixel}});
    }
}

TEST_F(CALayerRenderingTest, CornerRadiusLeavesTheCornersClear) {
    auto rounded = makeView(CGRectMake(0, 0, 40, 40), blueColor());
    rounded->layer().setCornerRadius(10);
    root->addSubview(rounded);
    expectPixels(*render(), {{{0.2, 0.2}, kClearPixel},
                             {{39.8, 0.2}, kClearPixel},
                             {{0.2, 39.8}, kClearPixel},
                             {{39.8, 39.8}, kClearPixel},
                             {{20, 0.2}, kBlue},
                             {{0.2, 20}, kBlue},
                             {{20, 20}, kBlue},
                             // Just inside the arc, where a larger radius would be clear.
                             {{3.5, 3.5}, kBlue}});
}

TEST_F(CALayerRenderingTest, ClippingCutsSubviewsOffAtTheBounds) {
    struct Case {
        bool clips;
        CGFloat cornerRadius;
        ExpectedPixel outside;       // the child's part outside its parent
        ExpectedPixel parentCorner;  // the child's part in the parent's rounded corner
    };
    const Case cases[] = {
        {false, 0, kGreen, kGreen},
        {true, 0, kClearPixel, kGreen},
        {true, 8, kClearPixel, kClearPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "clips " << c.clips << ", radius " << c.cornerRadius);
        root = makeView(CGRectMake(0, 0, 40, 40), nullptr);
        auto parent = makeView(CGRectMake(0, 0, 20, 20), UIColor::redColor());
        parent->setClipsToBounds(c.clips);
        parent->layer().setCornerRadius(c.cornerRadius);
        parent->addSubview(makeView(CGRectMake(10, 10, 20, 20), greenColor()));
        root->addSubview(parent);
        expectPixels(*render(), {{{25, 25}, c.outside},
                                 {{15, 15}, kGreen},
                                 {{5, 5}, kRed},
                                 {{19.6, 19.6}, c.parentCorner}});
    }
}

TEST_F(CALayerRenderingTest, AlphaComposesTheViewAsOneLayer) {
    // Two overlapping opaque children of a half-transparent parent: the overlap is as
    // transparent as the rest, not darker, because the parent is composited at once.
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    parent->setAlpha(0.5);
    parent->addSubview(makeView(CGRectMake(0, 0, 30, 40), UIColor::redColor()));
    parent->addSubview(makeView(CGRectMake(10, 0, 30, 40), blueColor()));
    root->addSubview(parent);
    expectPixels(
        *render(),
        {{{5, 20}, {255, 0, 0, 128}}, {{20, 20}, {0, 0, 255, 128}}, {{35, 20}, {0, 0, 255, 128}}});
}

TEST_F(CALayerRenderingTest, HiddenAndInvisibleViewsDrawNothing) {
    struct Case {
        const char* name;
        bool hidden;
        CGFloat alpha;
        ExpectedPixel expected;
    };
    const Case cases[] = {
        {"shown", false, 1, kRed},
        {"hidden", true, 1, kClearPixel},
        {"alpha below 0.01", false, 0.009, kClearPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root = makeView(CGRectMake(0, 0, 40, 40), nullptr);
        auto parent = makeView(CGRectMake(0, 0, 40, 20), UIColor::redColor());
        parent->setHidden(c.hidden);
        parent->setAlpha(c.alpha);
        // The child draws nothing either: it goes with its parent.
        parent->addSubview(makeView(CGRectMake(0, 20, 40, 20), UIColor::redColor()));
        root->addSubview(parent);
        const auto canvas = render();
        // Exactly: a faint trace of a view that should not be drawn is still a fault.
        expectPixels(*canvas, {{{20, 10}, c.expected}, {{20, 30}, c.expected}}, 0);
    }
}

TEST_F(CALayerRenderingTest, TransformsTurnViewsAboutTheirCentre) {
    struct Case {
        const char* name;
        CGRect frame;
        CGAffineTransform transform;
        std::vector<PointCheck> checks;
    };
    const Case cases[] = {
        // 20 x 10 about (20, 20): upright it spans x 10..30, y 15..25; turned, x 15..25,
        // y 10..30.
        {"quarter turn",
         CGRectMake(10, 15, 20, 10),
         CGAffineTransformMakeRotation(M_PI / 2),
         {{{20, 11}, kRed}, {{20, 29}, kRed}, {{12, 20}, kClearPixel}, {{28, 20}, kClearPixel}}},
        // 10 x 10 about (20, 20) doubled: x and y 10..30.
        {"scale",
         CGRectMake(15, 15, 10, 10),
         CGAffineTransformMakeScale(2, 2),
         {{{11, 11}, kRed}, {{29, 29}, kRed}, {{9, 20}, kClearPixel}, {{31, 20}, kClearPixel}}},
        // Scaled only across: 10 x 10 at (5, 5) becomes x 2.5..17.5, y 5..15.
        {"stretch across",
         CGRectMake(5, 5, 10, 10),
         CGAffineTransformMakeScale(1.5, 1),
         {{{3, 10}, kRed}, {{17, 10}, kRed}, {{10, 4}, kClearPixel}, {{10, 16}, kClearPixel}}},
        {"translation",
         CGRectMake(0, 0, 10, 10),
         CGAffineTransformMakeTranslation(20, 5),
         {{{25, 10}, kRed}, {{5, 5}, kClearPixel}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root = makeView(CGRectMake(0, 0, 40, 40), nullptr);
        auto view = makeView(c.frame, UIColor::redColor());
        view->setTransform(c.transform);
        root->addSubview(view);
        expectPixels(*render(), c.checks);
    }
}

TEST_F(CALayerRenderingTest, TransformedSubviewsFollowTheirParent) {
    // The child's top left quarter is red and the rest blue; a half turn of the parent
    // puts the red quarter at the bottom right.
    auto parent = makeView(CGRectMake(0, 0, 40, 40), blueColor());
    parent->addSubview(makeView(CGRectMake(0, 0, 20, 20), UIColor::redColor()));
    parent->setTransform(CGAffineTransformMakeRotation(M_PI));
    root->addSubview(parent);
    expectPixels(*render(), {{{30, 30}, kRed}, {{10, 10}, kBlue}, {{30, 10}, kBlue}});
}

TEST_F(CALayerRenderingTest, BoundsOriginShiftsTheContent) {
    // A parent scrolled by 10 points shows its child 10 points further up and left, and a
    // rendered layer puts its bounds' origin at the context's origin.
    auto parent = std::make_shared<UIView>(CGRectMake(0, 0, 40, 40));
    parent->setBounds(CGRectMake(10, 10, 40, 40));
    parent->addSubview(makeView(CGRectMake(10, 10, 10, 10), UIColor::redColor()));
    root->addSubview(parent);
    expectPixels(*render(), {{{5, 5}, kRed}, {{15, 15}, kClearPixel}});

    BitmapCanvas canvas(CGSizeMake(40, 40), 2);
    parent->layer().renderInContext(canvas.context());
    expectPixels(canvas, {{{5, 5}, kRed}, {{15, 15}, kClearPixel}});
}

TEST_F(CALayerRenderingTest, TemplateImagesTakeTheTint) {
    struct Case {
        UIImageRenderingMode mode;
        ExpectedPixel centre;
    };
    const Case cases[] = {
        {UIImageRenderingModeAlwaysTemplate, kRed},
        {UIImageRenderingModeAlwaysOriginal, kBlack},
        {UIImageRenderingModeAutomatic, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        root = makeView(CGRectMake(0, 0, 48, 48), nullptr);
        // The tint comes from an ancestor.
        root->setTintColor(UIColor::redColor());
        const auto filled = UIImage::imageNamed("StarOn");
        const auto outline = UIImage::imageNamed("Star");
        ASSERT_TRUE(filled && outline);
        root->addSubview(std::make_shared<ImageDrawingView>(
            CGRectMake(0, 0, 24, 24), filled->imageWithRenderingMode(c.mode)));
        root->addSubview(std::make_shared<ImageDrawingView>(
            CGRectMake(24, 24, 24, 24), outline->imageWithRenderingMode(c.mode)));
        expectPixels(*render(), {{{12, 12}, c.centre},
                                 {{0.5, 0.5}, kClearPixel},
                                 // The outline's middle is empty; its left arm is drawn.
                                 {{36, 36}, kClearPixel},
                                 {{24 + 6, 24 + 9.65}, c.centre}});
    }
}

TEST_F(CALayerRenderingTest, StretchedKeyBackgroundKeepsItsCaps) {
    // The artwork is 40 x 40: a face inset 1 point with corners of radius 5, a shadow line
    // 1 point high under it and 1 point of nothing below. Stretched to 80 x 100 with caps,
    // these keep their size in points; stretched without, they would grow with the image.
    root = makeView(CGRectMake(0, 0, 80, 100), nullptr);
    const auto key = UIImage::imageNamed("WhiteButton");
    ASSERT_TRUE(key);
    root->addSubview(std::make_shared<ImageDrawingView>(CGRectMake(0, 0, 80, 100), key));
    for (CGFloat scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        expectPixels(*render(scale), {{{0.2, 0.2}, kClearPixel},
                                      {{79.8, 0.2}, kClearPixel},
                                      {{0.2, 99.8}, kClearPixel},
                                      {{79.8, 99.8}, kClearPixel},
                                      {{40, 50}, kWhite},
                                      {{1.6, 50}, kWhite},
                                      {{78.4, 50}, kWhite},
                                      {{40, 96.5}, kWhite},
                                      {{40, 98.5}, kKeyShadow},
                                      {{40, 99.6}, kClearPixel},
                                      {{0.4, 50}, kClearPixel}});
    }
}

TEST_F(CALayerRenderingTest, WritesASampleTreeAsPNG) {
    root->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(206 / 255.0, 210 / 255.0, 215 / 255.0, 1));
    const auto key = UIImage::imageNamed("WhiteButton");
    const auto star = UIImage::imageNamed("Star");
    ASSERT_TRUE(key && star);
    auto keyView = std::make_shared<ImageDrawingView>(CGRectMake(4, 4, 32, 32), key);
    keyView->addSubview(std::make_shared<ImageDrawingView>(
        CGRectMake(6, 6, 20, 20),
        star->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate)));
    root->addSubview(keyView);

    std::string folder = (std::filesystem::temp_directory_path() / "CALayerRenderingTest-XXXXXX");
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/sample.png";
    const auto canvas = render();
    ASSERT_TRUE(canvas->writePNG(path));

    // The file reads back as an image of the canvas's pixels.
    const auto image = UIImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(canvas->pixelWidth(), canvas->pixelHeight()));
    BitmapCanvas copy(CGSizeMake(40, 40), 2);
    image->drawInContext(copy.context(), CGRectMake(0, 0, 40, 40), nullptr);
    EXPECT_LE(LargestPixelDifference(*canvas, copy), 2);
    std::filesystem::remove_all(folder);
}

}  // namespace
