#include "keyboard/KeyboardTestFixture.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

class KeyboardChromeTest : public KeyboardTestFixture {};

TEST_F(KeyboardChromeTest, FollowsTheFieldsAppearanceEachTimeItIsShown) {
    struct Case {
        UIKeyboardAppearance appearance;
        bool dark;
        UIColor background;
        UIColor holder;
        const char* pressedDelete;
        const char* keyBackground;
    } cases[] = {
        {UIKeyboardAppearanceDefault, false, UIColor(206 / 255.0, 210 / 255.0, 215 / 255.0, 1),
         UIColor(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1), "BackSelected", "WhiteButton"},
        {UIKeyboardAppearanceDark, true, UIColor(43 / 255.0, 43 / 255.0, 43 / 255.0, 1),
         UIColor(0, 0, 0, 1), "BackSelectedDark", "WhiteButtonDark"},
        {UIKeyboardAppearanceLight, false, UIColor(206 / 255.0, 210 / 255.0, 215 / 255.0, 1),
         UIColor(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1), "BackSelected", "WhiteButton"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appearance);
        field_.setKeyboardAppearance(c.appearance);
        appear();
        EXPECT_EQ(keyboard()->darkModeEnable(), c.dark);
        EXPECT_EQ(*keyboard()->keyboardBackgroundView()->backgroundColor(), c.background);
        EXPECT_EQ(*keyboard()->rightButtonHolderView()->backgroundColor(), c.holder);
        EXPECT_EQ(*keyboard()->view()->tintColor(),
                  c.dark ? *UIColor::whiteColor() : *UIColor::blackColor());
        EXPECT_EQ(keyboard()->backKey()->imageForState(UIControlStateHighlighted)->name(),
                  c.pressedDelete);
        EXPECT_EQ(keyboard()->backKey()->imageForState(UIControlStateHighlighted)->renderingMode(),
                  UIImageRenderingModeAutomatic);
        // Every visible key was configured again with the appearance's background.
        auto cell = grid().cellForItemAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        const auto* background = dynamic_cast<UIImageView*>(cell->backgroundView().get());
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->image()->name(), c.keyBackground);
    }
}
