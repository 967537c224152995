#include "keyboard/MyKeyboardViewController.h"

#include "drawing/TextMeasurer.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/NibOutletTable.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

MyKeyboardViewController::MyKeyboardViewController(std::string nibName, NSBundle* bundle,
                                                   NSUserDefaults& store)
    : UIViewController(std::move(nibName), bundle),
      store_(store),
      catalogue_(store),
      lists_(store),
      scrollMemory_(store),
      browseMemory_(store, {"lastBrowsedSection", "lastBrowsedItem"},
                    KeyboardScrollMemory::Kept::FirstKey),
      // The fonts the keys are drawn in decide which characters of a block are shown; the
      // key font's family list falls back along the same fonts for every size.
      blocks_([] {
          return TextMeasurer::installed().characterCoverage(
              KeyboardKeySize::keyFont()->fontDescription());
      }) {}

// The grid source lets the grid go when it goes.
MyKeyboardViewController::~MyKeyboardViewController() = default;

bool MyKeyboardViewController::setValueForKey(const std::any& value, const std::string& key) {
    if (key == "view") {
        auto root = UINib::outletObject<UIView>(value);
        setView(root);
        return static_cast<bool>(root);
    }
    if (const auto connected = chrome_.connect(value, key)) {
        return *connected;
    }
    // The grid, the strip, the editor and its constraint are owned here.
    using C = MyKeyboardViewController;
    using Outlets = NibOutletTable<C>;
    static const Outlets::Row kOutlets[] = {
        Outlets::outlet("characterCollectionView", &C::characterCollectionView_),
        Outlets::outlet("indexView", &C::indexView_),
        Outlets::outlet("characterEditor", &C::characterEditor_),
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
        {"searchKeyPressed:", &C::searchKeyPressed},
        {"browseKeyPressed:", &C::browseKeyPressed},
        {"indexViewValueChanged:", &C::indexViewValueChanged},
    };
    if (Selector action = selectorFromTable(this, kActions, name)) {
        return action;
    }
    return UIViewController::methodForSelector(name);
}
