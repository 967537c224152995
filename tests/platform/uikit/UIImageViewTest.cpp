/*
 * Tests UIImageView. The view is sized from its image and has no size without one. It ignores
 * touches until enabled, draws its current image stretched over its bounds with a tint only for
 * template images, and switches to a highlighted image when one is set. Drawing is checked through
 * RecordingCGContext, which records each call instead of painting it.
 */
#include "uikit/UIImageView.h"

#include <gtest/gtest.h>

#include <memory>

#include "RecordingCGContext.h"

namespace {

// Loads a bundle image and adds a non-fatal failure naming it when it is missing, so the caller
// still gets the null result to assert on.
std::shared_ptr<UIImage> image(const std::string& name) {
    auto loaded = UIImage::imageNamed(name);
    EXPECT_TRUE(loaded) << "no image " << name;
    return loaded;
}

}  // namespace

TEST(UIImageView, InitWithImageTakesTheImagesSize) {
    for (const char* name : {"WhiteButton", "Cursor", "Star"}) {
        SCOPED_TRACE(name);
        const auto picture = image(name);
        ASSERT_TRUE(picture);
        ASSERT_GT(picture->size().width, 0);
        UIImageView view(picture);
        EXPECT_EQ(view.image(), picture);
        // The frame starts at the origin and takes the image's size.
        EXPECT_EQ(view.frame(), (CGRect{CGPointZero, picture->size()}));
        EXPECT_EQ(view.intrinsicContentSize(), picture->size());
    }
}

TEST(UIImageView, WithoutAnImageHasNoSizeOfItsOwn) {
    UIImageView view(nullptr);
    EXPECT_EQ(view.frame(), CGRectZero);
    // With no image, the intrinsic size is -1 by -1 in both directions.
    EXPECT_EQ(view.intrinsicContentSize(), (CGSize{-1, -1}));
    RecordingCGContext context;
    view.drawInContext(context);
    // With no image, drawing makes no call on the context.
    EXPECT_TRUE(context.calls.empty());
}

TEST(UIImageView, TakesNoTouchesUntilToldTo) {
    auto container = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 50, 50));
    container->addSubview(view);
    // The image view covers the point, but hit testing skips it until interaction is enabled, so
    // the container takes the touch.
    EXPECT_EQ(container->hitTestWithEvent({10, 10}, nullptr), container.get());
    view->setUserInteractionEnabled(true);
    EXPECT_EQ(container->hitTestWithEvent({10, 10}, nullptr), view.get());
}

TEST(UIImageView, DrawsTheImageStretchedToItsBounds) {
    struct Case {
        const char* name;
        UIImageRenderingMode mode;
        bool tinted;
    };
    const Case cases[] = {
        {"original", UIImageRenderingModeAlwaysOriginal, false},
        {"automatic", UIImageRenderingModeAutomatic, false},
        {"template", UIImageRenderingModeAlwaysTemplate, true},
    };
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 300, 300));
    // Each view is added under this root, which is why the template case expects red as the tint.
    root->setTintColor(UIColor::redColor());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = image("Trash")->imageWithRenderingMode(c.mode);
        auto view = std::make_shared<UIImageView>(picture);
        root->addSubview(view);
        view->setFrame(CGRectMake(20, 30, 200, 100));
        RecordingCGContext context;
        view->drawInContext(context);
        ASSERT_EQ(context.images.size(), 1u);
        // The shared source is drawn into the whole bounds, not into the frame at 20, 30.
        EXPECT_EQ(context.images[0].image, &picture->source());
        EXPECT_EQ(context.images[0].rect, view->bounds());
        // Automatic mode draws without a tint here, the same as Original.
        EXPECT_EQ(context.images[0].tint.has_value(), c.tinted);
        if (c.tinted) {
            EXPECT_EQ(*context.images[0].tint, *UIColor::redColor());
        }
    }
}

TEST(UIImageView, HighlightedShowsTheHighlightedImageWhenThereIsOne) {
    const auto normal = image("Star");
    const auto highlighted = image("StarOn");
    UIImageView view(normal);
    view.setHighlighted(true);
    // While highlighted with no highlighted image, the view shows the normal image.
    EXPECT_EQ(view.currentImage(), normal);
    view.setHighlightedImage(highlighted);
    EXPECT_EQ(view.currentImage(), highlighted);
    view.setHighlighted(false);
    EXPECT_EQ(view.currentImage(), normal);

    view.setHighlighted(true);
    RecordingCGContext context;
    view.drawInContext(context);
    ASSERT_EQ(context.images.size(), 1u);
    EXPECT_EQ(context.images[0].image, &highlighted->source());
}
