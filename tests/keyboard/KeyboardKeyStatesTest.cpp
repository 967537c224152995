/*
 * Checks that each keyboard mode sets the selected and enabled state of five chrome keys, and the
 * alpha of the side keys, with the composer closed and open. It also checks that the composer key
 * opens the composer only once and disables the favourites edit key. Holding a favourite opens the
 * composer with that favourite as the text being composed. Keys are reached through
 * member-function pointers on the chrome, so one loop can set and check all five.
 */
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardTestFixture.h"
#include "uikit/UIButton.h"

namespace {

using KeyAccessor = UIButton* (KeyboardChrome::*)() const;

// A key's state as the table of modes has it.
struct KeyState {
    bool selected;
    bool enabled;
};

constexpr KeyState kPlain{false, true};
constexpr KeyState kSelected{true, true};
constexpr KeyState kDisabled{false, false};
constexpr KeyState kSelectedDisabled{true, false};

}  // namespace

class KeyboardKeyStatesTest : public KeyboardTestFixture {
protected:
    void press(UIButton* key) {
        ASSERT_NE(key, nullptr);
        tapAt(centreOf(*key));
        wait(0.3);
    }
};

TEST_F(KeyboardKeyStatesTest, EveryModeSetsItsKeysWithTheComposerClosedAndOpen) {
    // The side keys are set to this alpha before each update; the favourites editing cases expect
    // it unchanged, which shows that mode leaves their alpha alone.
    constexpr CGFloat kLeftAsItWas = 0.5;
    struct Case {
        KeyboardMode mode;
        bool composing;
        KeyState allChars, history, favorites, favoriteEdit, customChar;
        CGFloat sideKeysAlpha;
    } cases[] = {
        {KeyboardMode::NORMAL, false, kSelected, kPlain, kPlain, kPlain, kPlain, 0},
        {KeyboardMode::NORMAL, true, kSelected, kPlain, kPlain, kDisabled, kSelected, 0},
        {KeyboardMode::HISTORY, false, kPlain, kSelected, kPlain, kPlain, kPlain, 0},
        {KeyboardMode::HISTORY, true, kPlain, kSelected, kPlain, kDisabled, kSelected, 0},
        {KeyboardMode::FAVORITES, false, kPlain, kPlain, kSelected, kPlain, kPlain, 1},
        {KeyboardMode::FAVORITES, true, kPlain, kPlain, kSelected, kDisabled, kSelected, 1},
        // The editing mode is entered only from the favourites, which show the side keys.
        {KeyboardMode::FAVORITES_EDIT, false, kDisabled, kDisabled, kSelected, kSelected, kDisabled,
         kLeftAsItWas},
        {KeyboardMode::FAVORITES_EDIT, true, kDisabled, kDisabled, kSelected, kSelectedDisabled,
         kSelectedDisabled, kLeftAsItWas},
    };
    // The name is traced on failure; the accessor gives the button whose state is checked.
    const std::pair<const char*, KeyAccessor> keys[] = {
        {"allCharsKey", &KeyboardChrome::allCharsKey},
        {"historyKey", &KeyboardChrome::historyKey},
        {"favoritesKey", &KeyboardChrome::favoritesKey},
        {"favoriteEditKey", &KeyboardChrome::favoriteEditKey},
        {"customCharButton", &KeyboardChrome::customCharButton},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KeyboardModeTable::storedName(c.mode)) +
                     (c.composing ? " composing" : ""));
        keyboard()->setKeyboardState(c.mode);
        if (c.composing) {
            // Tapping the composer key opens the composer over whichever mode was just set.
            sendTap(keyboard()->chrome().customCharButton());
        }
        ASSERT_EQ(keyboard()->customCharacterEntryActive(), c.composing);
        const KeyState expected[] = {c.allChars, c.history, c.favorites, c.favoriteEdit,
                                     c.customChar};
        // Every key starts from the opposite of what the mode gives it, so that nothing
        // passes by being left over.
        for (std::size_t k = 0; k < std::size(keys); ++k) {
            UIButton* key = (keyboard()->chrome().*keys[k].second)();
            ASSERT_NE(key, nullptr);
            key->setSelected(!expected[k].selected);
            key->setEnabled(!expected[k].enabled);
        }
        const KeyboardChrome& chrome = keyboard()->chrome();
        for (UIView* view :
             {static_cast<UIView*>(chrome.favoriteEditKey()),
              static_cast<UIView*>(chrome.customCharButton()), chrome.rightButtonHolderView()}) {
            // The side views start at half alpha, so a mode that sets 0 or 1 is shown to have set
            // it.
            view->setAlpha(kLeftAsItWas);
        }

        // Only this call may change the states that were just reversed.
        keyboard()->updateButtonState();

        for (std::size_t k = 0; k < std::size(keys); ++k) {
            SCOPED_TRACE(keys[k].first);
            const UIButton* key = (keyboard()->chrome().*keys[k].second)();
            EXPECT_EQ(key->isSelected(), expected[k].selected);
            EXPECT_EQ(key->isEnabled(), expected[k].enabled);
        }
        for (const UIView* view :
             {static_cast<const UIView*>(keyboard()->chrome().favoriteEditKey()),
              static_cast<const UIView*>(keyboard()->chrome().customCharButton()),
              static_cast<const UIView*>(keyboard()->chrome().rightButtonHolderView())}) {
            EXPECT_EQ(view->alpha(), c.sideKeysAlpha);
        }
        // The globe and back keys stay unselected and enabled in every case.
        for (const UIButton* key :
             {keyboard()->chrome().globeKey(), keyboard()->chrome().backKey()}) {
            EXPECT_FALSE(key->isSelected());
            EXPECT_TRUE(key->isEnabled());
        }
        // Cancelling through the editor's delegate closes the composer, so the next case starts
        // with it closed.
        keyboard()
            ->characterEditor()
            ->delegate()
            ->CharacterEditorDelegateDelegateCancelButtonPressed(
                keyboard()->characterEditor().get());
        wait(0.3);
    }
}

TEST_F(KeyboardKeyStatesTest, TheComposerKeyOpensTheComposerOnceAndDisablesTheEditKey) {
    start();
    // The composer is opened from the favourites mode, in which the edit key can be used.
    press(keyboard()->chrome().favoritesKey());
    press(keyboard()->chrome().customCharButton());
    ASSERT_TRUE(keyboard()->customCharacterEntryActive());
    EXPECT_TRUE(keyboard()->chrome().customCharButton()->isSelected());
    EXPECT_TRUE(keyboard()->chrome().customCharButton()->isEnabled());
    EXPECT_FALSE(keyboard()->chrome().favoriteEditKey()->isEnabled());

    // A second press leaves the composed string alone.
    keyboard()->characterEditor()->setWorkingString("ab");
    keyboard()->characterEditor()->setCursorPosition(2);
    press(keyboard()->chrome().customCharButton());
    EXPECT_EQ(keyboard()->characterEditor()->workingString(), "ab");
    EXPECT_EQ(keyboard()->characterEditor()->cursorPosition(), 2);

    // The disabled edit key takes no tap: the favourites stay in their mode.
    press(keyboard()->chrome().favoriteEditKey());
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
}

TEST_F(KeyboardKeyStatesTest, HoldingAFavouriteOpensTheComposerWithTheEditKeyDisabled) {
    // Favourites and a starting mode of FAVORITES are stored and synchronised before start, so the
    // keyboard opens on these two keys.
    store().setObjectForKey(PlistValue::arrayOfStrings({"\u00AE", "\u2122"}),
                            "favoritesCharacterArray");
    store().setObjectForKey(PlistValue("FAVORITES"), "lastKeyboardState");
    store().synchronize();
    start();
    const auto centre = centreOfKey("\u00AE");
    ASSERT_TRUE(centre);
    // Holding the key down for 0.6 seconds before lifting makes it a hold rather than a tap.
    driver_->down(*centre);
    driver_->wait(0.6);
    driver_->up();
    wait(0.3);
    ASSERT_TRUE(keyboard()->customCharacterEntryActive());
    const CharacterEditor& editor = *keyboard()->characterEditor();
    EXPECT_EQ(editor.workingString(), "\u00AE");
    EXPECT_EQ(editor.originalString(), "\u00AE");
    EXPECT_TRUE(editor.editModeEnable());
    // The cursor sits after the one character that was held.
    EXPECT_EQ(editor.cursorPosition(), 1);
    EXPECT_TRUE(keyboard()->chrome().customCharButton()->isSelected());
    EXPECT_FALSE(keyboard()->chrome().favoriteEditKey()->isEnabled());

    // Neither the edit key nor the next tap can delete a favourite while composing.
    press(keyboard()->chrome().favoriteEditKey());
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
    // While composing, tapping another favourite adds its text to the composed string, and the
    // favourites list is left unchanged.
    ASSERT_TRUE(tapKey("\u2122"));
    wait(0.3);
    EXPECT_EQ(keyboard()->lists().favorites(), (std::vector<std::string>{"\u00AE", "\u2122"}));
    EXPECT_EQ(editor.workingString(), "\u00AE\u2122");
}
