// The mode: what the grid shows, stored at every change so the keyboard comes back in it.
#include "foundation/NSUserDefaults.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"

namespace {
const char* const kModeKey = "lastKeyboardState";
}  // namespace

void MyKeyboardViewController::setKeyboardState(std::int32_t state) {
    keyboardState_ = static_cast<KeyboardMode>(state);
    saveLastKeyboardState();
}

void MyKeyboardViewController::saveLastKeyboardState() {
    const char* name = "NORMAL";
    switch (keyboardState_) {
        case HISTORY:
            name = "HISTORY";
            break;
        case FAVORITES:
            name = "FAVORITES";
            break;
        case FAVORITES_EDIT:
            name = "FAVORITES_EDIT";
            break;
        default:
            break;
    }
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    store.setObjectForKey(PlistValue(name), kModeKey);
    store.synchronize();
}

void MyKeyboardViewController::loadLastKeyboardState() {
    const auto stored = NSUserDefaults::standardUserDefaults().valueForKey(kModeKey);
    if (!stored) {
        setKeyboardState(NORMAL);
        return;
    }
    const std::string* name = stored->asString();
    if (!name) {
        return;
    }
    // The keyboard never comes back in the editing mode; any other text changes nothing.
    if (*name == "NORMAL") {
        setKeyboardState(NORMAL);
    } else if (*name == "HISTORY") {
        setKeyboardState(HISTORY);
    } else if (*name == "FAVORITES" || *name == "FAVORITES_EDIT") {
        setKeyboardState(FAVORITES);
    }
}

// The mode keys ----------------------------------------------------------------------------

void MyKeyboardViewController::transitionToMode(KeyboardMode mode,
                                                std::function<void()> afterwards) {
    view()->setNeedsUpdateConstraints();
    const ModeLayout layout = modeLayout(mode);
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    UIView::animateWithDurationAnimationsCompletion(
        0.2,
        [weakSelf, layout] {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            self->applyModeLayout(layout);
            self->setSideKeysAlpha(layout.sideKeysAlpha);
            self->view()->layoutIfNeeded();
        },
        // Until the animation ends the old mode holds: a tap meanwhile acts under it.
        [weakSelf, mode, afterwards = std::move(afterwards)](bool) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            self->setKeyboardState(mode);
            self->updateButtonState();
            if (self->characterCollectionView_) {
                self->characterCollectionView_->reloadData();
            }
            if (afterwards) {
                afterwards();
            }
        });
}

void MyKeyboardViewController::selectModeKey(UIButton* selected) {
    for (UIButton* key : {historyKey(), favoritesKey(), allCharsKey()}) {
        if (key) {
            key->setSelected(key == selected);
        }
    }
}

void MyKeyboardViewController::historyKeyPressed(NSObject* /*sender*/) {
    if (keyboardState_ == NORMAL) {
        storeLastScollPosition();
    }
    selectModeKey(historyKey());
    if (UILabel* label = topLabel()) {
        label->setText("Recently Used");
    }
    transitionToMode(HISTORY, nullptr);
}

void MyKeyboardViewController::favoritesKeyPressed(NSObject* /*sender*/) {
    if (keyboardState_ == NORMAL) {
        storeLastScollPosition();
    }
    if (keyboardState_ == FAVORITES || keyboardState_ == FAVORITES_EDIT) {
        return;
    }
    confirmClearHistory_ = false;
    selectModeKey(favoritesKey());
    if (UILabel* label = topLabel()) {
        label->setText("Tap and hold keys to add favorites.");
    }
    transitionToMode(FAVORITES, nullptr);
}

void MyKeyboardViewController::allCharsKeyPressed(NSObject* /*sender*/) {
    if (keyboardState_ == NORMAL) {
        return;
    }
    confirmClearHistory_ = false;
    selectModeKey(allCharsKey());
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    transitionToMode(NORMAL, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->scrollToLastLocation();
        }
    });
}

void MyKeyboardViewController::favoriteEditKeyPressed(NSObject* /*sender*/) {
    const KeyboardMode mode = keyboardState_;
    if (mode == FAVORITES) {
        if (UILabel* label = topLabel())
            label->setText("Tap to delete. Tap, hold and drag to reorder.");
        setKeyboardState(FAVORITES_EDIT);
        updateButtonState();
        if (UIButton* key = favoriteEditKey())
            key->setSelected(true);
    } else {
        if (UILabel* label = topLabel())
            label->setText("Tap and hold keys to add favorites.");
        setKeyboardState(FAVORITES);
        updateButtonState();
        if (UIButton* key = favoriteEditKey())
            key->setSelected(false);
    }
    if (characterCollectionView_) {
        characterCollectionView_->reloadData();
    }
}
