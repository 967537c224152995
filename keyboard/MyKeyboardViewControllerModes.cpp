// The mode: what the grid shows, stored at every change so the keyboard comes back in it.
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardModeMachine.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"

namespace {
const char* const kModeKey = "lastKeyboardState";
}  // namespace

void MyKeyboardViewController::setKeyboardState(KeyboardMode state) {
    const bool leftSearch = keyboardState_ == KeyboardMode::SEARCH && state != KeyboardMode::SEARCH;
    keyboardState_ = state;
    if (leftSearch) {
        // The next search starts afresh.
        search_.setQuery({});
    }
    search_.setOpen(state == KeyboardMode::SEARCH);
    showIndexTitlesForMode();
    gridSource_.contentChanged();
    gridSource_.setKeysEditable(KeyboardModeTable::row(state).keysEditable);
    saveLastKeyboardState();
}

void MyKeyboardViewController::setKeyboardState(std::int32_t state) {
    // A number that names no mode is stored as NORMAL, so the keyboard holds that too.
    setKeyboardState(KeyboardModeTable::modeFromInteger(state).value_or(KeyboardMode::NORMAL));
}

void MyKeyboardViewController::saveLastKeyboardState() {
    NSUserDefaults& store = store_;
    store.setObjectForKey(PlistValue(KeyboardModeTable::storedName(keyboardState_)), kModeKey);
    store.synchronize();
}

void MyKeyboardViewController::loadLastKeyboardState() {
    const auto stored = store_.valueForKey(kModeKey);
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

// The mode keys ----------------------------------------------------------------------------

void MyKeyboardViewController::transitionToMode(KeyboardMode mode, std::function<void()> afterwards,
                                                ModeChange change) {
    view()->setNeedsUpdateConstraints();
    const KeyboardChrome::Layout layout = chrome_.layoutFor(mode);
    std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
    UIView::animateWithDurationAnimationsCompletion(
        0.2,
        [weakSelf, layout] {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            self->chrome_.applyLayout(layout);
            self->view()->layoutIfNeeded();
        },
        // Until the animation ends the old mode holds: a tap meanwhile acts under it.
        [weakSelf, mode, change, afterwards = std::move(afterwards)](bool) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            if (change == ModeChange::AtTheEnd) {
                self->setKeyboardState(mode);
                self->updateButtonState();
                self->reloadGrid();
            }
            if (afterwards) {
                afterwards();
            }
        });
}

void MyKeyboardViewController::handleModeEvent(KeyboardModeEvent event) {
    const KeyboardModeStep step = KeyboardModeMachine::next(keyboardState_, event);
    // Whatever a mode key does, the grid it leads to is no longer the one the details
    // were asked over.
    details_.close();
    const auto has = [&step](ModeEffect effect) { return hasEffect(step.effects, effect); };
    if (has(ModeEffect::StoreScrollPosition)) {
        storeLastScollPosition();
    }
    if (has(ModeEffect::ForgetClearConfirmation)) {
        lists_.forgetTrashTap();
    }
    if (has(ModeEffect::SelectModeKey)) {
        chrome_.selectModeKey(step.mode);
    }
    if (has(ModeEffect::ShowTopLabel)) {
        if (step.mode == KeyboardMode::SEARCH) {
            chrome_.showSearchQuery(search_.query());
        } else {
            chrome_.showTopLabelText(step.mode);
        }
    }
    // A mode shown at once only slides the chrome; the keys are there already.
    const bool atOnce = has(ModeEffect::AtOnce);
    if (has(ModeEffect::Animate)) {
        std::function<void()> afterwards;
        if (has(ModeEffect::ScrollBack) && !atOnce) {
            std::weak_ptr<MyKeyboardViewController> weakSelf = selfAs<MyKeyboardViewController>();
            afterwards = [weakSelf] {
                if (auto self = weakSelf.lock()) {
                    self->scrollToLastLocation();
                }
            };
        }
        transitionToMode(step.mode, std::move(afterwards),
                         atOnce ? ModeChange::AlreadyMade : ModeChange::AtTheEnd);
    }
    if (atOnce) {
        setKeyboardState(step.mode);
        updateButtonState();
        reloadGrid();
        if (has(ModeEffect::ScrollBack)) {
            scrollToLastLocation();
        }
        showBlockInSight();
    }
}

void MyKeyboardViewController::historyKeyPressed(NSObject* /*sender*/) {
    handleModeEvent(KeyboardModeEvent::HistoryKey);
}

void MyKeyboardViewController::favoritesKeyPressed(NSObject* /*sender*/) {
    handleModeEvent(KeyboardModeEvent::FavoritesKey);
}

void MyKeyboardViewController::allCharsKeyPressed(NSObject* /*sender*/) {
    handleModeEvent(KeyboardModeEvent::AllCharsKey);
}

void MyKeyboardViewController::favoriteEditKeyPressed(NSObject* /*sender*/) {
    handleModeEvent(KeyboardModeEvent::FavoriteEditKey);
}

void MyKeyboardViewController::searchKeyPressed(NSObject* /*sender*/) {
    handleModeEvent(KeyboardModeEvent::SearchKey);
}

void MyKeyboardViewController::browseKeyPressed(NSObject* /*sender*/) {
    handleModeEvent(KeyboardModeEvent::BrowseKey);
}

void MyKeyboardViewController::searchChanged() {
    if (keyboardState_ != KeyboardMode::SEARCH) {
        return;
    }
    chrome_.showSearchQuery(search_.query());
    reloadGrid();
}
