/*
 * Checks that the keyboard's light and dark appearances reach every part it draws. That covers the
 * background and symbol images of the function keys, and the colours of the chrome, the grid's key
 * cells, the character editor and the index strip. kAppearances holds the expected values, light
 * at index 0 and dark at index 1. Each test switches with setDarkModeEnable and reads the views
 * back. Switching back and forth shows that each change replaces the other's images. A last test
 * covers a catalogue with no section titles, where the strip only takes its new colour.
 */
#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

namespace {

using KeyAccessor = UIButton* (KeyboardChrome::*)() const;

// A missing image compares as "(none)", so a check against an expected name fails with a readable
// value.
std::string imageName(const std::shared_ptr<UIImage>& image) {
    return image ? image->name() : "(none)";
}

// Expected values for one appearance. The strings are image names, compared through imageName.
struct Appearance {
    bool dark;
    UIColor foreground;
    UIColor background;
    // Background of the view that holds the keys on the right side.
    UIColor sideKeysBackdrop;
    const char* keyBack;
    const char* keyBackPressed;
    // Pressed image for a key that has no pressed symbol of its own. Of the listed keys with a
    // normal image, only backKey uses it.
    const char* deletePressed;
    // Background images of the grid's key cells, first normal and then pressed.
    const char* characterKey;
    const char* characterKeyPressed;
};

// The tests pick entries by index, so the order matters: light first, then dark.
const Appearance kAppearances[] = {
    {false, UIColor(0, 0, 0, 1),
     UIColor(0.807843137254902, 0.8235294117647058, 0.8431372549019608, 1.0),
     UIColor(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1), "ButtonBack", "ButtonBackSelected",
     "BackSelected", "WhiteButton", "GrayButton"},
    {true, UIColor(1, 1, 1, 1),
     UIColor(0.16862745098039217, 0.16862745098039217, 0.16862745098039217, 1.0),
     UIColor(0, 0, 0, 1), "ButtonBackDark", "ButtonBackSelectedDark", "BackSelectedDark",
     "WhiteButtonDark", "GrayButtonDark"},
};

}  // namespace

class KeyboardThemeTest : public KeyboardTestFixture {};

TEST_F(KeyboardThemeTest, EveryFunctionKeyTakesItsSymbolsAndTheAppearancesBackgrounds) {
    // The symbols are the same in both appearances and drawn in the tint, except the delete
    // key's pressed image, which has colours of its own.
    struct Key {
        const char* name;
        // Pointer to the chrome's getter for this key, called through .* on the keyboard's chrome.
        KeyAccessor key;
        const char* normal;   // nullptr: a title and no image
        const char* pressed;  // nullptr: the appearance's pressed delete image
    } keys[] = {
        {"globeKey", &KeyboardChrome::globeKey, "Globe", "Globe"},
        {"allCharsKey", &KeyboardChrome::allCharsKey, nullptr, nullptr},
        {"historyKey", &KeyboardChrome::historyKey, "History", "History"},
        {"favoritesKey", &KeyboardChrome::favoritesKey, "Star", "StarOn"},
        {"backKey", &KeyboardChrome::backKey, "Back", nullptr},
        {"favoriteEditKey", &KeyboardChrome::favoriteEditKey, "DeleteButton", "DeleteButton"},
        {"customCharButton", &KeyboardChrome::customCharButton, "Add", "AddSelected"},
    };
    start();
    // Dark, light and dark again: each appearance replaces all of the other's images.
    for (const Appearance* a : {&kAppearances[1], &kAppearances[0], &kAppearances[1]}) {
        keyboard()->setDarkModeEnable(a->dark);
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(k.name) + (a->dark ? " dark" : " light"));
            // The key is fetched again on every pass, so the checks see the images the latest
            // switch left.
            UIButton* key = (keyboard()->chrome().*k.key)();
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(imageName(key->backgroundImageForState(UIControlStateNormal)), a->keyBack);
            // Highlighted and selected share one pressed background.
            for (unsigned state : {UIControlStateHighlighted, UIControlStateSelected}) {
                EXPECT_EQ(imageName(key->backgroundImageForState(state)), a->keyBackPressed);
            }
            // A key with no normal image is a title key. It must carry no image and must draw its
            // title in the foreground colour.
            if (!k.normal) {
                EXPECT_EQ(key->imageForState(UIControlStateNormal), nullptr);
                ASSERT_NE(key->titleColorForState(UIControlStateNormal), nullptr);
                EXPECT_EQ(*key->titleColorForState(UIControlStateNormal), a->foreground);
                continue;
            }
            const auto normal = key->imageForState(UIControlStateNormal);
            EXPECT_EQ(imageName(normal), k.normal);
            ASSERT_NE(normal, nullptr);
            // Template rendering makes the symbol take the view's tint, which the appearance sets.
            EXPECT_EQ(normal->renderingMode(), UIImageRenderingModeAlwaysTemplate);
            for (unsigned state : {UIControlStateHighlighted, UIControlStateSelected}) {
                const auto pressed = key->imageForState(state);
                // A null pressed entry means the appearance's delete image. That image is rendered
                // automatically rather than as a template.
                EXPECT_EQ(imageName(pressed), k.pressed ? k.pressed : a->deletePressed);
                ASSERT_NE(pressed, nullptr);
                EXPECT_EQ(pressed->renderingMode(), k.pressed ? UIImageRenderingModeAlwaysTemplate
                                                              : UIImageRenderingModeAutomatic);
            }
        }
    }
}

TEST_F(KeyboardThemeTest, ColoursOfTheChromeTheGridAndTheEditorFollowTheAppearance) {
    start();
    // Dark comes first and light second, so the second pass undoes what the first one changed.
    for (const Appearance* a : {&kAppearances[1], &kAppearances[0]}) {
        SCOPED_TRACE(a->dark ? "dark" : "light");
        // The subviews are kept from before the switch, to show below that the strip made new
        // labels.
        const auto stripLabelsBefore = keyboard()->indexView()->subviews();
        keyboard()->setDarkModeEnable(a->dark);
        EXPECT_EQ(keyboard()->darkModeEnable(), a->dark);
        EXPECT_EQ(*keyboard()->view()->tintColor(), a->foreground);
        EXPECT_EQ(*keyboard()->chrome().topLabel()->textColor(), a->foreground);
        EXPECT_EQ(*keyboard()->chrome().keyboardBackgroundView()->backgroundColor(), a->background);
        EXPECT_EQ(*keyboard()->chrome().rightButtonHolderView()->backgroundColor(),
                  a->sideKeysBackdrop);
        EXPECT_EQ(keyboard()->characterEditor()->darkModeEnable(), a->dark);

        // The strip built its labels again, in the new colour, for the same titles.
        const KadoCollectionIndexView& strip = *keyboard()->indexView();
        EXPECT_EQ(*strip.labelColor(), a->foreground);
        // The strip's titles are those of the shown keys, not the whole catalogue's.
        EXPECT_EQ(strip.indexTitles(), keyboard()->catalogue().shown().titles());
        EXPECT_NE(strip.subviews(), stripLabelsBefore);
        int labels = 0;
        // Only UILabel subviews are counted and checked for colour, whatever other views the strip
        // holds.
        for (const auto& view : strip.subviews()) {
            if (const auto* label = dynamic_cast<const UILabel*>(view.get())) {
                ++labels;
                EXPECT_EQ(*label->textColor(), a->foreground) << label->text();
            }
        }
        // Both appearances must give the same count of 11 labels.
        EXPECT_EQ(labels, 11);

        // The grid was reloaded: every visible key has the appearance's background and text.
        wait(0);
        ASSERT_FALSE(visibleKeys().empty());
        for (const auto& [path, text] : visibleKeys()) {
            SCOPED_TRACE(text);
            auto cell = grid().cellForItemAtIndexPath(path);
            // A key's normal background is an image view whose image is named for the appearance.
            const auto* background = dynamic_cast<UIImageView*>(cell->backgroundView().get());
            ASSERT_NE(background, nullptr);
            EXPECT_EQ(imageName(background->image()), a->characterKey);
            const auto* label = labelOfKey(cell);
            EXPECT_EQ(*label->textColor(), a->foreground);
        }

        // A tapped key shows the appearance's pressed background while its feedback runs.
        ASSERT_TRUE(tapKey(visibleKeys().front().second));
        auto tapped = grid().cellForItemAtIndexPath(visibleKeys().front().first);
        const auto* pressed = dynamic_cast<UIImageView*>(tapped->selectedBackgroundView().get());
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(imageName(pressed->image()), a->characterKeyPressed);
        // Waiting lets the tap's feedback end before the appearance changes again.
        wait(0.3);
    }
}

TEST_F(KeyboardThemeTest, BeforeTheCatalogueExistsTheStripOnlyTakesItsColour) {
    start();
    // The titles and label views are taken while the catalogue still has its titles.
    const auto titles = keyboard()->indexView()->indexTitles();
    const auto labels = keyboard()->indexView()->subviews();
    // With no titles, the switch must not rebuild the strip. White is the dark foreground, and the
    // titles and label views must stay as they were.
    keyboard()->catalogue().setSectionTitlesArray(nullptr);
    keyboard()->setDarkModeEnable(true);
    EXPECT_EQ(*keyboard()->indexView()->labelColor(), UIColor(1, 1, 1, 1));
    EXPECT_EQ(keyboard()->indexView()->indexTitles(), titles);
    EXPECT_EQ(keyboard()->indexView()->subviews(), labels);
}
