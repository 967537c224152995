/*
 * Tests the chrome inside the whole keyboard through KeyboardTestFixture, where start launches the
 * keyboard, at a given size if one is passed, from what the store holds, and stop ends it so a
 * loop can start again. The tests cover how the field's keyboard appearance recolours the chrome
 * and the key backgrounds each time the keyboard appears, how a size change measures the grid's
 * cells again while keeping the same cell objects, and where each stored starting mode leaves the
 * edit key, the top label, the index strip and the side keys, with no animation still running.
 */
#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

// Gives these tests their own suite name over the shared fixture.
class KeyboardChromeTest : public KeyboardTestFixture {};

TEST_F(KeyboardChromeTest, FollowsTheFieldsAppearanceEachTimeItIsShown) {
    // Default and Light expect the same light colours and image names; only Dark turns on
    // darkModeEnable and picks the Dark-suffixed images.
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
    // Started once; each case changes the field's appearance and calls appear again, so the new
    // look must come from showing the keyboard, not from a restart.
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appearance);
        field_.setKeyboardAppearance(c.appearance);
        appear();
        EXPECT_EQ(keyboard()->darkModeEnable(), c.dark);
        EXPECT_EQ(*keyboard()->chrome().keyboardBackgroundView()->backgroundColor(), c.background);
        EXPECT_EQ(*keyboard()->chrome().rightButtonHolderView()->backgroundColor(), c.holder);
        // The keyboard view's tint is white when dark and black otherwise.
        EXPECT_EQ(*keyboard()->view()->tintColor(),
                  c.dark ? *UIColor::whiteColor() : *UIColor::blackColor());
        EXPECT_EQ(keyboard()->chrome().backKey()->imageForState(UIControlStateHighlighted)->name(),
                  c.pressedDelete);
        // The pressed delete image keeps the automatic rendering mode, so it is drawn as the named
        // image and not tinted as a template.
        EXPECT_EQ(keyboard()
                      ->chrome()
                      .backKey()
                      ->imageForState(UIControlStateHighlighted)
                      ->renderingMode(),
                  UIImageRenderingModeAutomatic);
        // Every visible key was configured again with the appearance's background.
        auto cell = grid().cellForItemAtIndexPath({0, 0});
        ASSERT_TRUE(cell);
        const auto* background = dynamic_cast<UIImageView*>(cell->backgroundView().get());
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->image()->name(), c.keyBackground);
    }
}

TEST_F(KeyboardChromeTest, ASizeChangeMeasuresTheKeysAgainWithoutReloadingThem) {
    // About 460 points of stars: one line on a wide keyboard, two on a narrow one.
    const std::string stars =
        "\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605"
        "\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605\u2605";
    // The long run of stars comes first and a short key second, so cell 0 is the one whose height
    // depends on the width.
    store().setObjectForKey(PlistValue::arrayOfStrings({stars, "\u00AE"}),
                            "favoritesCharacterArray");
    // Starting in FAVORITES makes the grid show the list just stored.
    store().setObjectForKey(PlistValue("FAVORITES"), "lastKeyboardState");
    store().synchronize();
    start({700, 260});
    const auto cell = grid().cellForItemAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    // On the 700-point keyboard the stars fit on one line, which gives the one-line height of 40.
    ASSERT_EQ(cell->frame().size.height, 40);

    const CGRect narrow = CGRectMake(0, 0, 375, 260);
    UIViewControllerTransitionCoordinator coordinator;
    // The transition notice comes first, then the window and host view take the narrow frame and
    // lay out, and wait(0) lets any queued work finish.
    keyboard()->viewWillTransitionToSizeWithTransitionCoordinator(narrow.size, &coordinator);
    window_->setFrame(narrow);
    host_->view()->setFrame(narrow);
    window_->layoutIfNeeded();
    wait(0);
    // The same cell object is still at item 0, so the grid was measured again rather than
    // reloaded.
    EXPECT_EQ(grid().cellForItemAtIndexPath({0, 0}), cell);
    // At 375 points the stars wrap onto two lines, so the cell grows past 40.
    EXPECT_GT(cell->frame().size.height, 40);
    // The whole row that the side keys leave.
    EXPECT_EQ(cell->frame().size.width,
              grid().frame().size.width - 8 -
                  keyboard()->chrome().rightButtonHolderView()->bounds().size.width);

    // The notice alone asks for every size anew, even where the grid's own size stays:
    // the stars' key now measures as the short one, and no cell is configured again.
    keyboard()->lists().setFavorites({"\u00AE", stars});
    // The size is the same as before, so only the notice itself can make the cells be measured
    // again.
    keyboard()->viewWillTransitionToSizeWithTransitionCoordinator(narrow.size, &coordinator);
    wait(0);
    EXPECT_EQ(grid().cellForItemAtIndexPath({0, 0}), cell);
    // Cell 0 still shows the stars, because the cell was not configured again, yet its height is
    // measured from the new first entry, the short key, giving 40.
    EXPECT_EQ(labelOfKey(cell)->text(), stars);
    EXPECT_EQ(cell->frame().size.height, 40);
}

TEST_F(KeyboardChromeTest, StartingInAModePlacesTheChromeWithoutAnimation) {
    struct Case {
        const char* stored;
        CGFloat editKeyOffset;  // how far the favourite edit key stands right of its place
        CGFloat labelTop;       // NORMAL moves the label up by its own height
        CGFloat stripOffset;
        CGFloat sideKeysAlpha;
    } cases[] = {
        {"NORMAL", 25, -22, 0, 0},
        {"HISTORY", 50, 3, 27, 0},
        {"FAVORITES", 0, 3, 27, 1},
        {"FAVORITES_EDIT", 0, 3, 27, 1},
    };
    // Each stored mode needs a fresh start, and stop at the end of the loop ends that keyboard
    // before the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setObjectForKey(PlistValue(c.stored), "lastKeyboardState");
        store().synchronize();
        start();
        const CGFloat width = keyboard()->view()->bounds().size.width;
        const UIButton& key = *keyboard()->chrome().favoriteEditKey();
        const CGRect edit = key.convertRectToView(key.bounds(), keyboard()->view().get());
        // Worked example: in NORMAL the edit key's left edge is at width minus its own width plus
        // 25, so it stands 25 points past its place at the right edge.
        EXPECT_EQ(edit.origin.x, width - edit.size.width + c.editKeyOffset);
        EXPECT_EQ(keyboard()->chrome().topLabel()->frame().origin.y, c.labelTop);
        // The index strip's right edge is flush with the view in NORMAL and 27 points past it in
        // the other modes.
        EXPECT_EQ(CGRectGetMaxX(keyboard()->indexView()->frame()), width + c.stripOffset);
        for (const UIView* view :
             {static_cast<const UIView*>(keyboard()->chrome().favoriteEditKey()),
              static_cast<const UIView*>(keyboard()->chrome().customCharButton()),
              static_cast<const UIView*>(keyboard()->chrome().rightButtonHolderView())}) {
            EXPECT_EQ(view->alpha(), c.sideKeysAlpha);
            // The presentation alpha equals the model alpha, so the starting place was set without
            // an animation still running.
            EXPECT_EQ(view->presentationAlpha(), c.sideKeysAlpha);
        }
        stop();
    }
}
