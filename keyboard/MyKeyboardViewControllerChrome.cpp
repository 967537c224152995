// The frame of controls around the grid: the light and dark appearance, which keys are
// selected, enabled and visible in each mode, and the offsets each mode sets.
#include <cmath>
#include <span>

#include "editor/CharacterEditor.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImage.h"
#include "uikit/UILabel.h"

namespace {

using KeyAccessor = UIButton* (MyKeyboardViewController::*)() const;

// How a function key shows what it does.
enum class KeyFace {
    Title,   // its title from the stored hierarchy, in the foreground colour
    Symbol,  // template images, drawn in the foreground colour
    Delete,  // a template image, and the appearance's own image while pressed
};

// A function key's symbols: the normal image and the one for the highlighted and selected
// states (none: the normal image again).
struct FunctionKey {
    KeyAccessor key;
    KeyFace face;
    const char* normal;
    const char* pressed;
};

// The keys in the order they are themed; the index strip takes its colour between them.
constexpr FunctionKey kKeysBeforeIndexStrip[] = {
    {&MyKeyboardViewController::globeKey, KeyFace::Symbol, "Globe", nullptr},
    {&MyKeyboardViewController::allCharsKey, KeyFace::Title, nullptr, nullptr},
    {&MyKeyboardViewController::historyKey, KeyFace::Symbol, "History", nullptr},
    {&MyKeyboardViewController::favoritesKey, KeyFace::Symbol, "Star", "StarOn"},
    {&MyKeyboardViewController::backKey, KeyFace::Delete, "Back", nullptr},
};
constexpr FunctionKey kKeysAfterIndexStrip[] = {
    {&MyKeyboardViewController::favoriteEditKey, KeyFace::Symbol, "DeleteButton", nullptr},
    {&MyKeyboardViewController::customCharButton, KeyFace::Symbol, "Add", "AddSelected"},
};

constexpr unsigned kPressedStates[] = {UIControlStateHighlighted, UIControlStateSelected};

void applyKeyFace(UIButton& key, const FunctionKey& row, const KeyboardTheme& theme) {
    if (row.face == KeyFace::Title) {
        key.setTitleColorForState(std::make_shared<UIColor>(theme.foreground),
                                  UIControlStateNormal);
        return;
    }
    key.setImageForState(UIImage::templateImageNamed(row.normal), UIControlStateNormal);
    // The delete key's pressed image has colours of its own, so it is not a template.
    const auto pressed = row.face == KeyFace::Delete
                             ? UIImage::imageNamed(theme.deleteKeyPressedImage)
                             : UIImage::templateImageNamed(row.pressed ? row.pressed : row.normal);
    for (unsigned state : kPressedStates) {
        key.setImageForState(pressed, state);
    }
}

void themeFunctionKeys(const MyKeyboardViewController& keyboard, std::span<const FunctionKey> rows,
                       const KeyboardTheme& theme) {
    const auto background = UIImage::imageNamed(theme.functionKeyBackground);
    const auto pressedBackground = UIImage::imageNamed(theme.functionKeyPressedBackground);
    for (const FunctionKey& row : rows) {
        UIButton* key = (keyboard.*row.key)();
        if (!key) {
            continue;
        }
        applyKeyFace(*key, row, theme);
        key->setBackgroundImageForState(background, UIControlStateNormal);
        for (unsigned state : kPressedStates) {
            key->setBackgroundImageForState(pressedBackground, state);
        }
    }
}

void setSelected(UIButton* key, bool selected) {
    if (key) {
        key->setSelected(selected);
    }
}

void setEnabled(UIButton* key, bool enabled) {
    if (key) {
        key->setEnabled(enabled);
    }
}

}  // namespace

void MyKeyboardViewController::setDarkModeEnable(bool flag) {
    darkModeEnable_ = flag;
    const KeyboardTheme& theme = KeyboardTheme::forAppearance(flag);
    const auto foreground = std::make_shared<UIColor>(theme.foreground);
    view()->setTintColor(foreground);

    themeFunctionKeys(*this, kKeysBeforeIndexStrip, theme);
    if (indexView_) {
        indexView_->setLabelColor(foreground);
        if (shownCatalogue_) {
            // Taking the titles away and giving them back makes the strip build its labels
            // again in the new colour. Titles not shown yet come in it when they are.
            indexView_->setIndexTitles(nullptr);
            indexView_->setIndexTitles(shownCatalogue_->titles());
        }
    }
    themeFunctionKeys(*this, kKeysAfterIndexStrip, theme);
    if (UILabel* label = topLabel()) {
        label->setTextColor(foreground);
    }
    if (UIView* backdrop = keyboardBackgroundView()) {
        backdrop->setBackgroundColor(std::make_shared<UIColor>(theme.keyboardBackground));
    }
    if (UIView* holder = rightButtonHolderView()) {
        holder->setBackgroundColor(std::make_shared<UIColor>(theme.sideKeysBackdrop));
    }
    if (characterEditor_) {
        characterEditor_->setDarkModeEnable(flag);
    }
    // Every cell is configured again with the appearance's key background and text colour.
    reloadGrid();
}

void MyKeyboardViewController::updateButtonState() {
    UIButton* history = historyKey();
    UIButton* favorites = favoritesKey();
    UIButton* all = allCharsKey();
    UIButton* edit = favoriteEditKey();
    UIButton* custom = customCharButton();
    const KeyboardModeRow& row = KeyboardModeTable::row(keyboardState_);
    setSelected(all, row.keys.allCharsSelected);
    setSelected(history, row.keys.historySelected);
    setSelected(favorites, row.keys.favoritesSelected);
    if (row.keys.setsSideKeysAlpha) {
        setSideKeysAlpha(row.layout.sideKeysAlpha);
    }
    setSelected(custom, composer_.isOpen());
    setSelected(edit, row.keys.favoriteEditSelected);
    setEnabled(favorites, true);
    setEnabled(history, row.keys.modeKeysEnabled);
    setEnabled(all, row.keys.modeKeysEnabled);
    setEnabled(custom, row.keys.customCharEnabled);
    setEnabled(edit, !composer_.isOpen());
}

void MyKeyboardViewController::setSideKeysAlpha(CGFloat alpha) {
    for (UIView* view : {static_cast<UIView*>(favoriteEditKey()),
                         static_cast<UIView*>(customCharButton()), rightButtonHolderView()}) {
        if (view) {
            view->setAlpha(alpha);
        }
    }
}

MyKeyboardViewController::ModeLayout MyKeyboardViewController::modeLayout(KeyboardMode mode) const {
    const KeyboardModeLayout& row = KeyboardModeTable::row(mode).layout;
    double topLabelTop = 0;
    if (row.topLabelTop) {
        topLabelTop = *row.topLabelTop;
    } else if (const UILabel* label = topLabel()) {
        topLabelTop = -std::trunc(label->frame().size.height);
    }
    return {row.favoriteEditKeyTrailing, topLabelTop, row.indexTrailing, row.sideKeysAlpha};
}

void MyKeyboardViewController::applyModeLayout(const ModeLayout& layout) {
    if (favoriteEditKeyTrailingConstraint_) {
        favoriteEditKeyTrailingConstraint_->setConstant(layout.favoriteEditKeyTrailing);
    }
    if (topLabelTopConstraint_) {
        topLabelTopConstraint_->setConstant(layout.topLabelTop);
    }
    if (indexTrailingConstraint_) {
        indexTrailingConstraint_->setConstant(layout.indexTrailing);
    }
}

void MyKeyboardViewController::setupUIPositions() {
    // The line above the grid shows the restored mode's text; the stored view hierarchy's
    // own text would name the recently used list above the favourites.
    showTopLabelTextForMode(keyboardState_);
    const ModeLayout layout = modeLayout(keyboardState_);
    setSideKeysAlpha(layout.sideKeysAlpha);
    applyModeLayout(layout);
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
