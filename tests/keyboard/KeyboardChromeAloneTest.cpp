/*
 * Tests KeyboardChrome on its own, with no keyboard controller around it. The fixture builds fresh
 * buttons, two plain views, a label and three constraints, and SetUp hands each one to connect
 * under its outlet name before any test runs. The tests then call connect, showKeys, place and
 * fadeTopLabelToText directly and read back the state of those same objects, so every expectation
 * is about what the chrome wrote into views the fixture still holds. The main run loop is reset
 * first, and the fade test moves it on by hand with advance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardChrome.h"
#include "keyboard/KeyboardModeTable.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

namespace {

// The chrome over views of its own, connected as the stored view hierarchy connects them.
class KeyboardChromeAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        // Each outlet name appears once and is paired with an object of the class it expects, so
        // every connect here is a first, fitting connection and must give true.
        const std::pair<const char*, std::shared_ptr<NSObject>> outlets[] = {
            {"globeKey", globe},
            {"backKey", back},
            {"historyKey", history},
            {"favoritesKey", favorites},
            {"allCharsKey", all},
            {"favoriteEditKey", edit},
            {"customCharButton", custom},
            {"rightButtonHolderView", holder},
            {"keyboardBackgroundView", backdrop},
            {"topLabel", label},
            {"favoriteEditKeyTrailingConstraint", editTrailing},
            {"topLabelTopConstraint", labelTop},
            {"indexTrailingConstraint", indexTrailing},
        };
        for (const auto& [name, object] : outlets) {
            // Names the outlet in any failure message, so a failed connect shows which pair was
            // refused.
            SCOPED_TRACE(name);
            EXPECT_EQ(chrome.connect(std::any(object), name), true);
        }
    }

    // A constraint with no items and a constant of 99, a value no mode sets, so every constant the
    // chrome writes shows up as a change.
    static std::shared_ptr<NSLayoutConstraint> constraint() {
        return std::make_shared<NSLayoutConstraint>(nullptr, NSLayoutAttributeTop,
                                                    NSLayoutRelationEqual, nullptr,
                                                    NSLayoutAttributeTop, 1.0, 99);
    }

    // The fields are set up in their initialisers, which run when the fixture is built and so
    // before SetUp, where the outlet table reads them.
    std::shared_ptr<UIButton> globe = std::make_shared<UIButton>(),
                              back = std::make_shared<UIButton>(),
                              history = std::make_shared<UIButton>(),
                              favorites = std::make_shared<UIButton>(),
                              all = std::make_shared<UIButton>(),
                              edit = std::make_shared<UIButton>(),
                              custom = std::make_shared<UIButton>();
    std::shared_ptr<UIView> holder = std::make_shared<UIView>(),
                            backdrop = std::make_shared<UIView>();
    // The label's height of 22.6 makes NORMAL's lift show as whole points: the case table expects
    // a top constant of -22, not -22.6 or -23.
    std::shared_ptr<UILabel> label = std::make_shared<UILabel>(CGRectMake(0, 0, 300, 22.6));
    std::shared_ptr<NSLayoutConstraint> editTrailing = constraint(), labelTop = constraint(),
                                        indexTrailing = constraint();
    // Declared last, so it is destroyed first, before the views and constraints it was connected
    // to.
    KeyboardChrome chrome;
};

}  // namespace

TEST_F(KeyboardChromeAloneTest, TakesOnlyItsOwnOutletsOfTheirClasses) {
    // An unknown outlet name gives nullopt, a known name with an object of the wrong class gives
    // false, and the refused object leaves the earlier connection in place.
    EXPECT_EQ(chrome.connect(std::any(std::shared_ptr<NSObject>(holder)), "characterEditor"),
              std::nullopt);
    EXPECT_EQ(chrome.connect(std::any(std::shared_ptr<NSObject>(holder)), "historyKey"), false);
    EXPECT_EQ(chrome.historyKey(), history.get());
    EXPECT_EQ(chrome.topLabel(), label.get());
}

TEST_F(KeyboardChromeAloneTest, EveryModeSetsItsKeysWithTheComposerClosedAndOpen) {
    using M = KeyboardMode;
    // One row per mode and composer state; the two booleans groups are what the five mode keys
    // show as selected and which keys stay enabled.
    struct Case {
        M mode;
        bool composing;
        bool allSelected, historySelected, favoritesSelected, editSelected, customSelected;
        bool modeKeysEnabled, customEnabled, editEnabled;
        double sideKeysAlpha;  // the edit mode leaves the alpha as it was (here 0.5)
    };
    // With the composer open, NORMAL and FAVORITES mark the custom key selected and disable the
    // edit key. FAVORITES_EDIT instead disables the history, all and custom keys.
    const Case cases[] = {
        {M::NORMAL, false, true, false, false, false, false, true, true, true, 0},
        {M::NORMAL, true, true, false, false, false, true, true, true, false, 0},
        {M::HISTORY, false, false, true, false, false, false, true, true, true, 0},
        {M::FAVORITES, false, false, false, true, false, false, true, true, true, 1},
        {M::FAVORITES, true, false, false, true, false, true, true, true, false, 1},
        {M::FAVORITES_EDIT, false, false, false, true, true, false, false, false, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KeyboardModeTable::storedName(c.mode)) +
                     (c.composing ? " composing" : ""));
        // Set before every case, so the 0.5 expected for FAVORITES_EDIT can only come from the
        // chrome leaving the alpha alone, not from an earlier row.
        chrome.setSideKeysAlpha(0.5);
        chrome.showKeys(c.mode, c.composing);
        EXPECT_EQ(all->isSelected(), c.allSelected);
        EXPECT_EQ(history->isSelected(), c.historySelected);
        EXPECT_EQ(favorites->isSelected(), c.favoritesSelected);
        EXPECT_EQ(edit->isSelected(), c.editSelected);
        EXPECT_EQ(custom->isSelected(), c.customSelected);
        // The favourites key stays enabled in every mode and composer state.
        EXPECT_TRUE(favorites->isEnabled());
        EXPECT_EQ(history->isEnabled(), c.modeKeysEnabled);
        EXPECT_EQ(all->isEnabled(), c.modeKeysEnabled);
        EXPECT_EQ(custom->isEnabled(), c.customEnabled);
        EXPECT_EQ(edit->isEnabled(), c.editEnabled);
        // The edit key, custom key and side-key holder always share one alpha.
        for (const UIView* view :
             {static_cast<const UIView*>(edit.get()), static_cast<const UIView*>(custom.get()),
              static_cast<const UIView*>(holder.get())}) {
            EXPECT_EQ(view->alpha(), c.sideKeysAlpha);
        }
    }
}

TEST_F(KeyboardChromeAloneTest, EachModePlacesTheConstraintsTheSideKeysAndTheLine) {
    using M = KeyboardMode;
    struct Case {
        M mode;
        // Worked example: the edit key's trailing constant is 25 in NORMAL, 50 in HISTORY and 0 in
        // both favourites modes, and the index strip's is 27 everywhere but NORMAL.
        double editTrailing, labelTop, indexTrailing, sideKeysAlpha;
        const char* text;
    };
    const Case cases[] = {
        // The catalogue keeps the line's text and moves it up by its whole height.
        {M::NORMAL, 25, -22, 0, 0, "before"},
        {M::HISTORY, 50, 3, 27, 0, "Recently Used"},
        {M::FAVORITES, 0, 3, 27, 1, "Tap and hold keys to add favorites."},
        {M::FAVORITES_EDIT, 0, 3, 27, 1, "Tap to delete. Tap, hold and drag to reorder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyboardModeTable::storedName(c.mode));
        // Reset for each row, so NORMAL's "before" proves the text was kept rather than left over
        // from the previous mode.
        label->setText("before");
        chrome.place(c.mode);
        EXPECT_EQ(editTrailing->constant(), c.editTrailing);
        EXPECT_EQ(labelTop->constant(), c.labelTop);
        EXPECT_EQ(indexTrailing->constant(), c.indexTrailing);
        EXPECT_EQ(holder->alpha(), c.sideKeysAlpha);
        EXPECT_EQ(label->text(), c.text);
    }
}

TEST_F(KeyboardChromeAloneTest, TheLineFadesOutTakesItsTextAndFadesBackIn) {
    label->setText("before");
    chrome.fadeTopLabelToText("after");
    // Half a second in, the text has already been swapped for the new one.
    NSRunLoop::mainRunLoop().advance(0.5);
    EXPECT_EQ(label->text(), "after");
    // By one second in, the label is fully opaque again.
    NSRunLoop::mainRunLoop().advance(0.5);
    EXPECT_EQ(label->alpha(), 1.0);
}
