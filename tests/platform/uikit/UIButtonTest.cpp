/*
 * Tests how a button picks its image, background, title and title colour for a control state, and
 * how it draws them. A value set for one state is looked up for the state the button is in. When
 * that exact combination has no value, the normal state's value is used. The state comes from the
 * enabled, selected and highlighted flags that putInState sets. Drawing is checked through
 * RecordingCGContext: the order of calls, the rects, the tint given to template images and the
 * alpha of any transparency layer.
 */
#include "uikit/UIButton.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RecordingCGContext.h"

namespace {

// Kept as unsigned so they combine with | into the map keys and case fields below.
constexpr unsigned kNormal = UIControlStateNormal;
constexpr unsigned kHighlighted = UIControlStateHighlighted;
constexpr unsigned kSelected = UIControlStateSelected;
constexpr unsigned kDisabled = UIControlStateDisabled;

// A missing image records a failure naming it, yet the pointer is still returned so the test goes
// on.
std::shared_ptr<UIImage> image(const std::string& name) {
    auto loaded = UIImage::imageNamed(name);
    EXPECT_TRUE(loaded) << "no image " << name;
    return loaded;
}

std::shared_ptr<UIImage> templateImage(const std::string& name) {
    return image(name)->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
}

// Each flag comes from its own bit, so any combination of the three can be built; a state with no
// bits set clears all three.
void putInState(UIButton& button, unsigned state) {
    button.setEnabled((state & kDisabled) == 0);
    button.setSelected((state & kSelected) != 0);
    button.setHighlighted((state & kHighlighted) != 0);
}

CGPoint middle(CGRect rect) {
    return {CGRectGetMidX(rect), CGRectGetMidY(rect)};
}

}  // namespace

TEST(UIButton, StatesWithoutTheirOwnValueShowTheNormalOne) {
    // One distinct value of each kind per state, so the value shown names its state.
    const std::map<unsigned, std::shared_ptr<UIImage>> images = {
        {kNormal, image("Star")},
        {kHighlighted, image("StarOn")},
        {kSelected, image("Globe")},
        {kSelected | kHighlighted, image("History")},
    };
    const std::map<unsigned, std::shared_ptr<UIImage>> backgrounds = {
        {kNormal, image("ButtonBack")},
        {kHighlighted, image("ButtonBackSelected")},
        {kSelected, image("ButtonBackDark")},
        {kSelected | kHighlighted, image("ButtonBackSelectedDark")},
    };
    const std::map<unsigned, UIColorPtr> colors = {
        {kNormal, UIColor::blackColor()},
        {kHighlighted, UIColor::redColor()},
        {kSelected, UIColor::whiteColor()},
        {kSelected | kHighlighted, UIColor::darkGrayColor()},
    };

    struct Case {
        const char* name;
        std::vector<unsigned> configured;
        unsigned shown;
        unsigned expectedSource;
    };
    // Only keys present in the maps may appear in configured, as at() throws otherwise; disabled
    // has no entry and is only ever the state shown.
    const Case cases[] = {
        {"normal only, selected", {kNormal}, kSelected, kNormal},
        {"normal only, highlighted", {kNormal}, kHighlighted, kNormal},
        {"normal only, disabled", {kNormal}, kDisabled, kNormal},
        {"normal and selected, selected", {kNormal, kSelected}, kSelected, kSelected},
        {"normal and selected, normal", {kNormal, kSelected}, kNormal, kNormal},
        {"normal and selected, highlighted", {kNormal, kSelected}, kHighlighted, kNormal},
        {"highlighted chosen over normal", {kNormal, kHighlighted}, kHighlighted, kHighlighted},
        {"selected and highlighted falls back to normal, not to a part",
         {kNormal, kHighlighted, kSelected},
         kSelected | kHighlighted,
         kNormal},
        {"selected and highlighted of its own",
         {kNormal, kSelected, kSelected | kHighlighted},
         kSelected | kHighlighted,
         kSelected | kHighlighted},
        {"selected and disabled falls back to normal",
         {kNormal, kSelected},
         kSelected | kDisabled,
         kNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIButton button;
        for (unsigned state : c.configured) {
            button.setImageForState(images.at(state), state);
            button.setBackgroundImageForState(backgrounds.at(state), state);
            // Titles carry the state's number, so "title " plus the expected source names which
            // state's title came back.
            button.setTitleForState("title " + std::to_string(state), state);
            button.setTitleColorForState(colors.at(state), state);
        }
        // The ForState getters are checked without changing the button's state, and the current
        // getters are checked after putInState.
        EXPECT_EQ(button.imageForState(c.shown), images.at(c.expectedSource));
        EXPECT_EQ(button.backgroundImageForState(c.shown), backgrounds.at(c.expectedSource));
        EXPECT_EQ(button.titleForState(c.shown), "title " + std::to_string(c.expectedSource));
        EXPECT_EQ(button.titleColorForState(c.shown), colors.at(c.expectedSource));

        putInState(button, c.shown);
        // Confirms that the three setters produce exactly the mask under test before the current
        // values are compared.
        ASSERT_EQ(button.state(), c.shown);
        EXPECT_EQ(button.currentImage(), images.at(c.expectedSource));
        EXPECT_EQ(button.currentBackgroundImage(), backgrounds.at(c.expectedSource));
        EXPECT_EQ(button.currentTitle(), "title " + std::to_string(c.expectedSource));
        EXPECT_EQ(button.currentTitleColor(), colors.at(c.expectedSource));
    }
}

TEST(UIButton, RemovingAStatesValueShowsTheNormalOneAgain) {
    UIButton button;
    const auto normal = image("Star");
    const auto selected = image("StarOn");
    button.setImageForState(normal, kNormal);
    button.setImageForState(selected, kSelected);
    button.setSelected(true);
    ASSERT_EQ(button.currentImage(), selected);
    // Clearing the selected image removes its entry, so the lookup falls back to the normal image
    // rather than giving null.
    button.setImageForState(nullptr, kSelected);
    EXPECT_EQ(button.currentImage(), normal);
    button.setTitleForState("on", kSelected);
    // No title was ever set for normal, so once the selected one is cleared there is nothing to
    // fall back to and the title is empty.
    button.setTitleForState(std::nullopt, kSelected);
    EXPECT_FALSE(button.currentTitle().has_value());
}

TEST(UIButton, DrawsBackgroundThenCentredImageThenTitle) {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, 120, 44));
    const auto background = image("ButtonBack");
    const auto star = image("Star");
    button->setBackgroundImageForState(background, kNormal);
    button->setImageForState(star, kNormal);
    button->setTitleForState("Fav", kNormal);
    button->setTitleColorForState(UIColor::redColor(), kNormal);
    button->setTitleFont(UIFont::boldSystemFontOfSize(13));

    RecordingCGContext context;
    button->drawInContext(context);

    // Background, then image, then title, with no save, clip or layer calls in between for this
    // enabled button.
    EXPECT_EQ(context.calls, (std::vector<std::string>{"image", "image", "text"}));
    ASSERT_EQ(context.images.size(), 2u);
    EXPECT_EQ(context.images[0].image, &background->source());
    // The background is stretched across the bounds (0, 0, 120, 44) and left untinted because it
    // is not a template image.
    EXPECT_EQ(context.images[0].rect, button->bounds());
    EXPECT_FALSE(context.images[0].tint.has_value());
    EXPECT_EQ(context.images[1].image, &star->source());
    EXPECT_EQ(context.images[1].rect.size, star->size());
    ASSERT_EQ(context.texts.size(), 1u);
    const auto& title = context.texts[0];
    EXPECT_EQ(title.text, "Fav");
    EXPECT_EQ(title.color, *UIColor::redColor());
    EXPECT_EQ(title.pointSize, 13);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.alignment, NSTextAlignmentCenter);
    EXPECT_EQ(title.numberOfLines, 1);
    // The image and the title sit side by side, centred together, image first.
    EXPECT_DOUBLE_EQ(title.rect.origin.x, CGRectGetMaxX(context.images[1].rect));
    const CGFloat groupLeft = CGRectGetMinX(context.images[1].rect);
    const CGFloat groupRight = CGRectGetMaxX(title.rect);
    // The image and title together are centred on 60, half the width of 120, and the image's
    // centre sits at 22, half the height of 44; the half-point tolerance allows for rounding.
    EXPECT_NEAR((groupLeft + groupRight) / 2, 60, 0.5);
    EXPECT_NEAR(CGRectGetMidY(context.images[1].rect), 22, 0.5);
}

TEST(UIButton, ImageAloneIsCentredAtItsNaturalSize) {
    // The frame's origin (5, 5) plays no part because drawing uses the bounds: the centre is (40,
    // 30), not (45, 35).
    auto button = std::make_shared<UIButton>(CGRectMake(5, 5, 80, 60));
    const auto star = image("Star");
    button->setImageForState(star, kNormal);
    RecordingCGContext context;
    button->drawInContext(context);
    ASSERT_EQ(context.images.size(), 1u);
    EXPECT_EQ(context.images[0].rect.size, star->size());
    const CGPoint centre = middle(context.images[0].rect);
    EXPECT_NEAR(centre.x, 40, 0.5);
    EXPECT_NEAR(centre.y, 30, 0.5);
    EXPECT_TRUE(context.texts.empty());
}

TEST(UIButton, TemplateImagesTakeTheInheritedTint) {
    // The tint is set on root, two levels above the button, so the button must take it through
    // holder.
    auto root = std::make_shared<UIView>(CGRectMake(0, 0, 200, 100));
    auto holder = std::make_shared<UIView>(CGRectMake(0, 0, 200, 100));
    auto button = std::make_shared<UIButton>(CGRectMake(10, 10, 60, 40));
    root->addSubview(holder);
    holder->addSubview(button);
    button->setBackgroundImageForState(templateImage("ButtonBack"), kNormal);
    button->setImageForState(templateImage("Globe"), kNormal);
    button->setTitleForState("abc", kNormal);
    root->setTintColor(UIColor::whiteColor());

    struct Case {
        const char* name;
        UIColorPtr tint;
    };
    const Case cases[] = {
        {"first tint", UIColor::whiteColor()},
        {"tint changed later", UIColor::redColor()},
        {"tint changed again", UIColor::colorWithRedGreenBlueAlpha(0, 0.5, 1, 1)}};
    // The same button is drawn after each change, so a tint remembered from an earlier draw would
    // fail the later cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->setTintColor(c.tint);
        RecordingCGContext context;
        button->drawInContext(context);
        ASSERT_EQ(context.images.size(), 2u);
        for (const auto& drawn : context.images) {
            ASSERT_TRUE(drawn.tint.has_value());
            EXPECT_EQ(*drawn.tint, *c.tint);
        }
        // A title without a colour of its own is drawn in the tint too.
        ASSERT_EQ(context.texts.size(), 1u);
        EXPECT_EQ(context.texts[0].color, *c.tint);
    }
}

TEST(UIButton, OriginalImagesIgnoreTheTint) {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, 60, 40));
    button->setTintColor(UIColor::redColor());
    // Automatic and always-original images are both drawn untinted, even though the button has a
    // red tint of its own.
    for (auto mode : {UIImageRenderingModeAutomatic, UIImageRenderingModeAlwaysOriginal}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        button->setImageForState(image("BackSelected")->imageWithRenderingMode(mode), kNormal);
        RecordingCGContext context;
        button->drawInContext(context);
        ASSERT_EQ(context.images.size(), 1u);
        EXPECT_FALSE(context.images[0].tint.has_value());
    }
}

TEST(UIButton, DisabledButtonIsFadedUnlessItHasItsOwnDisabledImages) {
    struct Case {
        const char* name;
        bool enabled;
        bool ownDisabledImage;
        bool faded;
    };
    const Case cases[] = {
        {"enabled", true, false, false},
        {"disabled with normal images only", false, false, true},
        {"disabled with a disabled image", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIButton button(CGRectMake(0, 0, 60, 40));
        button.setImageForState(image("Star"), kNormal);
        button.setTitleForState("x", kNormal);
        if (c.ownDisabledImage) {
            button.setImageForState(image("StarOn"), kDisabled);
        }
        button.setEnabled(c.enabled);
        RecordingCGContext context;
        button.drawInContext(context);
        // Every transparency layer begun is also ended.
        EXPECT_TRUE(context.layersBalanced());
        ASSERT_EQ(context.images.size(), 1u);
        ASSERT_EQ(context.texts.size(), 1u);
        // The fade comes from a transparency layer, whose alpha RecordingCGContext records as the
        // product of the open layers. With a disabled image of its own the button draws unfaded,
        // and both image and title get 1.
        const CGFloat expectedAlpha = c.faded ? UIButton::kDisabledAlpha : 1;
        EXPECT_DOUBLE_EQ(context.images[0].layerAlpha, expectedAlpha);
        EXPECT_DOUBLE_EQ(context.texts[0].layerAlpha, expectedAlpha);
    }
}

TEST(UIButton, IntrinsicSizeHoldsImageAndTitle) {
    UIButton button;
    const auto star = image("Star");
    button.setImageForState(star, kNormal);
    const CGSize imageOnly = button.intrinsicContentSize();
    // Strictly larger than the image, so the button adds room around it.
    EXPECT_GT(imageOnly.width, star->size().width);
    EXPECT_GT(imageOnly.height, star->size().height);

    button.setTitleForState("Short", kNormal);
    const CGSize shortTitle = button.intrinsicContentSize();
    button.setTitleForState("A much longer title", kNormal);
    const CGSize longTitle = button.intrinsicContentSize();
    EXPECT_GT(shortTitle.width, imageOnly.width);
    // A longer title gives a wider button, so the width follows the title's length.
    EXPECT_GT(longTitle.width, shortTitle.width);
    EXPECT_GE(longTitle.height, imageOnly.height);
}
