// The frame of controls around the grid, set by KeyboardChrome: the light and dark
// appearance, which keys are selected, enabled and visible in each mode, and the offsets
// each mode sets.
#include "keyboard/KeyboardTheme.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"

void MyKeyboardViewController::setDarkModeEnable(bool flag) {
    darkModeEnable_ = flag;
    const KeyboardTheme& theme = KeyboardTheme::forAppearance(flag);
    const auto foreground = std::make_shared<UIColor>(theme.foreground);
    view()->setTintColor(foreground);
    chrome_.applyTheme(theme, [this, &foreground] {
        if (!indexView_) {
            return;
        }
        indexView_->setLabelColor(foreground);
        const bool titled = keyboardState_ == KeyboardMode::BROWSE
                                ? blocks_.found()
                                : catalogue_.shownIfFound() != nullptr;
        if (titled) {
            // Taking the titles away and giving them back makes the strip build its labels
            // again in the new colour. Titles not shown yet come in it when they are.
            indexView_->setIndexTitles(nullptr);
            showIndexTitlesForMode();
        }
    });
    if (characterEditor_) {
        characterEditor_->setDarkModeEnable(flag);
    }
    gridSource_.setDarkAppearance(flag);
    details_.setTheme(theme);
    keyFocus_.appearanceChanged();
    // Every cell is configured again with the appearance's key background and text colour.
    reloadGrid();
}

void MyKeyboardViewController::updateButtonState() {
    chrome_.showKeys(keyboardState_, composer_.isOpen());
    // Without a finder there is nothing to search with.
    if (UIButton* key = chrome_.searchKey()) {
        key->setHidden(!search_.available());
    }
}

void MyKeyboardViewController::viewWillTransitionToSizeWithTransitionCoordinator(
    CGSize size, UIViewControllerTransitionCoordinator* coordinator) {
    UIViewController::viewWillTransitionToSizeWithTransitionCoordinator(size, coordinator);
    // An empty batch update lays the grid out again and asks for every key's size anew,
    // without reloading the cells.
    if (characterCollectionView_) {
        characterCollectionView_->performBatchUpdatesCompletion(nullptr, nullptr);
    }
}
