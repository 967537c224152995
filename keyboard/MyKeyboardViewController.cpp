#include "keyboard/MyKeyboardViewController.h"

#include "editor/CharacterEditor.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibOutletTable.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

MyKeyboardViewController::MyKeyboardViewController(std::string nibName, NSBundle* bundle,
                                                   NSUserDefaults& store)
    : UIViewController(std::move(nibName), bundle),
      store_(store),
      lists_(store),
      scrollMemory_(store) {}

MyKeyboardViewController::~MyKeyboardViewController() {
    if (characterCollectionView_) {
        characterCollectionView_->setDataSource(nullptr);
        characterCollectionView_->setDelegate(nullptr);
    }
}

bool MyKeyboardViewController::setValueForKey(const std::any& value, const std::string& key) {
    if (key == "view") {
        auto root = UINib::outletObject<UIView>(value);
        setView(root);
        return static_cast<bool>(root);
    }
    // The keys, labels and backdrops are kept by the view tree; the grid, the strip, the
    // editor and the constraints are owned here.
    using C = MyKeyboardViewController;
    using Outlets = NibOutletTable<C>;
    static const Outlets::Row kOutlets[] = {
        Outlets::outlet("globeKey", &C::globeKey_),
        Outlets::outlet("backKey", &C::backKey_),
        Outlets::outlet("historyKey", &C::historyKey_),
        Outlets::outlet("favoritesKey", &C::favoritesKey_),
        Outlets::outlet("allCharsKey", &C::allCharsKey_),
        Outlets::outlet("favoriteEditKey", &C::favoriteEditKey_),
        Outlets::outlet("customCharButton", &C::customCharButton_),
        Outlets::outlet("rightButtonHolderView", &C::rightButtonHolderView_),
        Outlets::outlet("keyboardBackgroundView", &C::keyboardBackgroundView_),
        Outlets::outlet("topLabel", &C::topLabel_),
        Outlets::outlet("characterCollectionView", &C::characterCollectionView_),
        Outlets::outlet("indexView", &C::indexView_),
        Outlets::outlet("characterEditor", &C::characterEditor_),
        Outlets::outlet("favoriteEditKeyTrailingConstraint",
                        &C::favoriteEditKeyTrailingConstraint_),
        Outlets::outlet("topLabelTopConstraint", &C::topLabelTopConstraint_),
        Outlets::outlet("indexTrailingConstraint", &C::indexTrailingConstraint_),
        Outlets::outlet("characterEditorBottomConstraint", &C::characterEditorBottomConstraint_),
    };
    if (const auto connected = Outlets::connect(*this, kOutlets, value, key)) {
        return *connected;
    }
    return UIViewController::setValueForKey(value, key);
}

NSObject::Selector MyKeyboardViewController::methodForSelector(const std::string& name) {
    // Actions run only while this controller lives: the caller holds it weakly.
    using C = MyKeyboardViewController;
    static const ActionRow<C> kActions[] = {
        {"globeKeyPressed:", &C::globeKeyPressed},
        {"backKeyTouchDown:", &C::backKeyTouchDown},
        {"backKeyTouchUpInside:", &C::backKeyTouchUpInside},
        {"backKeyTouchUpOutside:", &C::backKeyTouchUpOutside},
        {"backKeyTouchCancel:", &C::backKeyTouchCancel},
        {"historyKeyPressed:", &C::historyKeyPressed},
        {"favoritesKeyPressed:", &C::favoritesKeyPressed},
        {"allCharsKeyPressed:", &C::allCharsKeyPressed},
        {"favoriteEditKeyPressed:", &C::favoriteEditKeyPressed},
        {"customCharButtonPressed:", &C::customCharButtonPressed},
        {"indexViewValueChanged:", &C::indexViewValueChanged},
    };
    if (Selector action = selectorFromTable(this, kActions, name)) {
        return action;
    }
    return UIViewController::methodForSelector(name);
}
