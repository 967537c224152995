// The mode: what the grid shows, stored at every change so the keyboard comes back in it.
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"

namespace {
const char* const kModeKey = "lastKeyboardState";
}  // namespace

void MyKeyboardViewController::setKeyboardState(KeyboardMode state) {
    keyboardState_ = state;
    saveLastKeyboardState();
}

void MyKeyboardViewController::setKeyboardState(std::int32_t state) {
    // A number that names no mode is stored as NORMAL, so the keyboard holds that too.
    setKeyboardState(KeyboardModeTable::modeFromInteger(state).value_or(KeyboardMode::NORMAL));
}

void MyKeyboardViewController::saveLastKeyboardState() {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    store.setObjectForKey(PlistValue(KeyboardModeTable::storedName(keyboardState_)), kModeKey);
    store.synchronize();
}

void MyKeyboardViewController::loadLastKeyboardState() {
    const auto stored = NSUserDefaults::standardUserDefaults().valueForKey(kModeKey);
    if (!stored) {
        setKeyboardState(KeyboardMode::NORMAL);
        return;
    }
    // The keyboard never comes back in the editing mode; any other value changes nothing.
    const std::string* name = stored->asString();
    if (const auto mode = name ? KeyboardModeTable::restoredMode(*name) : std::nullopt) {
        setKeyboardState(*mode);
    }
}

void MyKeyboardViewController::showTopLabelTextForMode(KeyboardMode mode) {
    UILabel* label = topLabel();
    if (const auto text = KeyboardModeTable::topLabelText(mode); label && text) {
        label->setText(*text);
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
    if (keyboardState_ == KeyboardMode::NORMAL) {
        storeLastScollPosition();
    }
    selectModeKey(historyKey());
    showTopLabelTextForMode(KeyboardMode::HISTORY);
    transitionToMode(KeyboardMode::HISTORY, nullptr);
}

void MyKeyboardViewController::favoritesKeyPressed(NSObject* /*sender*/) {
    if (keyboardState_ == KeyboardMode::NORMAL) {
        storeLastScollPosition();
    }
    if (keyboardState_ == KeyboardMode::FAVORITES ||
        keyboardState_ == KeyboardMode::FAVORITES_EDIT) {
        return;
    }
    confirmClearHistory_ = false;
    selectModeKey(favoritesKey());
    showTopLabelTextForMode(KeyboardMode::FAVORITES);
    transitionToMode(KeyboardMode::FAVORITES, nullptr);
}

void MyKeyboardViewController::allCharsKeyPressed(NSObject* /*sender*/) {
    if (keyboardState_ == KeyboardMode::NORMAL) {
        return;
    }
    confirmClearHistory_ = false;
    selectModeKey(allCharsKey());
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    transitionToMode(KeyboardMode::NORMAL, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->scrollToLastLocation();
        }
    });
}

void MyKeyboardViewController::favoriteEditKeyPressed(NSObject* /*sender*/) {
    const KeyboardMode mode = keyboardState_;
    if (mode == KeyboardMode::FAVORITES) {
        showTopLabelTextForMode(KeyboardMode::FAVORITES_EDIT);
        setKeyboardState(KeyboardMode::FAVORITES_EDIT);
        updateButtonState();
        if (UIButton* key = favoriteEditKey())
            key->setSelected(true);
    } else {
        showTopLabelTextForMode(KeyboardMode::FAVORITES);
        setKeyboardState(KeyboardMode::FAVORITES);
        updateButtonState();
        if (UIButton* key = favoriteEditKey())
            key->setSelected(false);
    }
    if (characterCollectionView_) {
        characterCollectionView_->reloadData();
    }
}
