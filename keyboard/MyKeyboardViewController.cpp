#include "keyboard/MyKeyboardViewController.h"

#include "editor/CharacterEditor.h"
#include "foundation/NSTimer.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

MyKeyboardViewController::MyKeyboardViewController(std::string nibName, NSBundle* bundle)
    : UIViewController(std::move(nibName), bundle) {}

MyKeyboardViewController::~MyKeyboardViewController() {
    if (backKeyRepeatTimer_) {
        backKeyRepeatTimer_->invalidate();
    }
    if (characterCollectionView_) {
        characterCollectionView_->setDataSource(nullptr);
        characterCollectionView_->setDelegate(nullptr);
    }
}

namespace {

template <class T>
bool take(const std::any& value, std::weak_ptr<T>& outlet) {
    auto object = UINib::outletObject<T>(value);
    outlet = object;
    return static_cast<bool>(object);
}

template <class T>
bool take(const std::any& value, std::shared_ptr<T>& outlet) {
    outlet = UINib::outletObject<T>(value);
    return static_cast<bool>(outlet);
}

}  // namespace

bool MyKeyboardViewController::setValueForKey(const std::any& value, const std::string& key) {
    if (key == "view") {
        auto root = UINib::outletObject<UIView>(value);
        setView(root);
        return static_cast<bool>(root);
    }
    // The keys, labels and backdrops are kept by the view tree; the grid, the strip, the
    // editor and the constraints are owned here.
    if (key == "globeKey")
        return take(value, globeKey_);
    if (key == "backKey")
        return take(value, backKey_);
    if (key == "historyKey")
        return take(value, historyKey_);
    if (key == "favoritesKey")
        return take(value, favoritesKey_);
    if (key == "allCharsKey")
        return take(value, allCharsKey_);
    if (key == "favoriteEditKey")
        return take(value, favoriteEditKey_);
    if (key == "customCharButton")
        return take(value, customCharButton_);
    if (key == "rightButtonHolderView")
        return take(value, rightButtonHolderView_);
    if (key == "keyboardBackgroundView")
        return take(value, keyboardBackgroundView_);
    if (key == "topLabel")
        return take(value, topLabel_);
    if (key == "characterCollectionView")
        return take(value, characterCollectionView_);
    if (key == "indexView")
        return take(value, indexView_);
    if (key == "characterEditor")
        return take(value, characterEditor_);
    if (key == "favoriteEditKeyTrailingConstraint") {
        return take(value, favoriteEditKeyTrailingConstraint_);
    }
    if (key == "topLabelTopConstraint")
        return take(value, topLabelTopConstraint_);
    if (key == "indexTrailingConstraint")
        return take(value, indexTrailingConstraint_);
    if (key == "characterEditorBottomConstraint") {
        return take(value, characterEditorBottomConstraint_);
    }
    return UIViewController::setValueForKey(value, key);
}

NSObject::Selector MyKeyboardViewController::methodForSelector(const std::string& name) {
    // Actions run only while this controller lives: the caller holds it weakly.
    using Action = void (MyKeyboardViewController::*)(NSObject*);
    static const std::pair<const char*, Action> actions[] = {
        {"globeKeyPressed:", &MyKeyboardViewController::globeKeyPressed},
        {"backKeyTouchDown:", &MyKeyboardViewController::backKeyTouchDown},
        {"backKeyTouchUpInside:", &MyKeyboardViewController::backKeyTouchUpInside},
        {"backKeyTouchUpOutside:", &MyKeyboardViewController::backKeyTouchUpOutside},
        {"backKeyTouchCancel:", &MyKeyboardViewController::backKeyTouchCancel},
        {"historyKeyPressed:", &MyKeyboardViewController::historyKeyPressed},
        {"favoritesKeyPressed:", &MyKeyboardViewController::favoritesKeyPressed},
        {"allCharsKeyPressed:", &MyKeyboardViewController::allCharsKeyPressed},
        {"favoriteEditKeyPressed:", &MyKeyboardViewController::favoriteEditKeyPressed},
        {"customCharButtonPressed:", &MyKeyboardViewController::customCharButtonPressed},
        {"indexViewValueChanged:", &MyKeyboardViewController::indexViewValueChanged},
    };
    for (const auto& [selector, action] : actions) {
        if (name == selector) {
            return [this, action](NSObject* sender) { (this->*action)(sender); };
        }
    }
    return UIViewController::methodForSelector(name);
}
