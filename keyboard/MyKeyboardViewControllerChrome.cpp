// The frame of controls around the grid: the light and dark appearance, which keys are
// selected, enabled and visible in each mode, and the offsets each mode sets.
#include <cmath>

#include "editor/CharacterEditor.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImage.h"
#include "uikit/UILabel.h"

namespace {

std::shared_ptr<UIImage> templateImage(const char* name) {
    auto image = UIImage::imageNamed(name);
    return image ? image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate) : nullptr;
}

// The function keys' foreground images: normal, and pressed (highlighted and selected).
struct KeyImages {
    const char* normal;
    const char* pressed;  // nullptr: the normal image
};

void setImages(UIButton* key, KeyImages images) {
    if (!key) {
        return;
    }
    key->setImageForState(templateImage(images.normal), UIControlStateNormal);
    auto pressed = templateImage(images.pressed ? images.pressed : images.normal);
    key->setImageForState(pressed, UIControlStateHighlighted);
    key->setImageForState(pressed, UIControlStateSelected);
}

void setBackgrounds(UIButton* key, const std::shared_ptr<UIImage>& normal,
                    const std::shared_ptr<UIImage>& pressed) {
    if (!key) {
        return;
    }
    key->setBackgroundImageForState(normal, UIControlStateNormal);
    key->setBackgroundImageForState(pressed, UIControlStateHighlighted);
    key->setBackgroundImageForState(pressed, UIControlStateSelected);
}

}  // namespace

void MyKeyboardViewController::setDarkModeEnable(bool flag) {
    darkModeEnable_ = flag;
    const UIColorPtr foreground = flag ? UIColor::whiteColor() : UIColor::blackColor();
    const auto background = UIImage::imageNamed(flag ? "ButtonBackDark" : "ButtonBack");
    const auto pressedBackground =
        UIImage::imageNamed(flag ? "ButtonBackSelectedDark" : "ButtonBackSelected");
    view()->setTintColor(foreground);

    setImages(globeKey(), {"Globe", nullptr});
    setBackgrounds(globeKey(), background, pressedBackground);
    if (UIButton* key = allCharsKey()) {
        key->setTitleColorForState(foreground, UIControlStateNormal);
        setBackgrounds(key, background, pressedBackground);
    }
    setImages(historyKey(), {"History", nullptr});
    setBackgrounds(historyKey(), background, pressedBackground);
    setImages(favoritesKey(), {"Star", "StarOn"});
    setBackgrounds(favoritesKey(), background, pressedBackground);
    if (UIButton* key = backKey()) {
        // The delete key's pressed image is drawn as it is, not in the tint.
        key->setImageForState(templateImage("Back"), UIControlStateNormal);
        auto pressed = UIImage::imageNamed(flag ? "BackSelectedDark" : "BackSelected");
        key->setImageForState(pressed, UIControlStateHighlighted);
        key->setImageForState(pressed, UIControlStateSelected);
        setBackgrounds(key, background, pressedBackground);
    }
    if (indexView_) {
        indexView_->setLabelColor(foreground);
        if (sectionTitlesArray_) {
            // A new list object makes the strip build its labels again in the new colour.
            indexView_->setIndexTitles(nullptr);
            indexView_->setIndexTitles(sectionTitlesArray_);
        }
    }
    setImages(favoriteEditKey(), {"DeleteButton", nullptr});
    setBackgrounds(favoriteEditKey(), background, pressedBackground);
    setImages(customCharButton(), {"Add", "AddSelected"});
    setBackgrounds(customCharButton(), background, pressedBackground);
    if (UILabel* label = topLabel()) {
        label->setTextColor(foreground);
    }
    if (UIView* backdrop = keyboardBackgroundView()) {
        backdrop->setBackgroundColor(
            flag ? UIColor::colorWithRedGreenBlueAlpha(43 / 255.0, 43 / 255.0, 43 / 255.0, 1)
                 : UIColor::colorWithRedGreenBlueAlpha(206 / 255.0, 210 / 255.0, 215 / 255.0, 1));
    }
    if (UIView* holder = rightButtonHolderView()) {
        holder->setBackgroundColor(flag ? UIColor::blackColor() : UIColor::darkGrayColor());
    }
    if (characterEditor_) {
        characterEditor_->setDarkModeEnable(flag);
    }
    if (characterCollectionView_) {
        characterCollectionView_->reloadData();
    }
}

void MyKeyboardViewController::updateButtonState() {
    UIButton* history = historyKey();
    UIButton* favorites = favoritesKey();
    UIButton* all = allCharsKey();
    UIButton* edit = favoriteEditKey();
    UIButton* custom = customCharButton();
    UIView* holder = rightButtonHolderView();
    auto select = [](UIButton* key, bool selected) {
        if (key) {
            key->setSelected(selected);
        }
    };
    auto enable = [](UIButton* key, bool enabled) {
        if (key) {
            key->setEnabled(enabled);
        }
    };
    auto showSideKeys = [&](CGFloat alpha) {
        for (UIView* view : {static_cast<UIView*>(edit), static_cast<UIView*>(custom), holder}) {
            if (view) {
                view->setAlpha(alpha);
            }
        }
    };
    switch (keyboardState_) {
        case NORMAL:
            select(history, false);
            select(favorites, false);
            select(all, true);
            showSideKeys(0.0);
            break;
        case HISTORY:
            select(history, true);
            select(favorites, false);
            select(all, false);
            showSideKeys(0.0);
            break;
        case FAVORITES:
            select(favorites, true);
            select(history, false);
            select(all, false);
            showSideKeys(1.0);
            break;
        case FAVORITES_EDIT:
            break;
    }
    select(custom, customCharacterEntryActive_);
    enable(history, true);
    enable(favorites, true);
    enable(all, true);
    enable(custom, true);
    select(edit, false);
    if (keyboardState_ == FAVORITES_EDIT) {
        select(favorites, true);
        select(edit, true);
        select(history, false);
        select(all, false);
        enable(custom, false);
        enable(history, false);
        enable(all, false);
    }
    enable(edit, !customCharacterEntryActive_);
}

MyKeyboardViewController::ModeLayout MyKeyboardViewController::modeLayout(KeyboardMode mode) const {
    switch (mode) {
        case HISTORY:
            return {50, 3, 27, 0.0};
        case FAVORITES:
        case FAVORITES_EDIT:
            return {0, 3, 27, 1.0};
        case NORMAL:
            break;
    }
    const UILabel* label = topLabel();
    const double height = label ? std::trunc(label->frame().size.height) : 0;
    return {25, -height, 0, 0.0};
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
    const ModeLayout layout = modeLayout(keyboardState_);
    for (UIView* view : {static_cast<UIView*>(favoriteEditKey()),
                         static_cast<UIView*>(customCharButton()), rightButtonHolderView()}) {
        if (view) {
            view->setAlpha(keyboardState_ == FAVORITES ? 1.0 : 0.0);
        }
    }
    applyModeLayout(layout);
}

void MyKeyboardViewController::viewWillTransitionToSizeWithTransitionCoordinator(
    CGSize size, UIViewControllerTransitionCoordinator* coordinator) {
    UIViewController::viewWillTransitionToSizeWithTransitionCoordinator(size, coordinator);
    if (characterCollectionView_) {
        characterCollectionView_->performBatchUpdatesCompletion(nullptr, nullptr);
    }
}
