// The recently used and favourite characters: loaded from the store on first read, kept in
// memory, written at once after each change.
#include <algorithm>

#include <cmath>
#include "foundation/NSUserDefaults.h"
#include "grid/QelCollectionViewCell.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

const char* const kHistoryKey = "historyCharacterArray";
const char* const kFavoritesKey = "favoritesCharacterArray";
constexpr std::size_t kHistoryLimit = 100;

// A stored list is trusted only for its non-empty strings, in order and without later
// duplicates; anything else would show as empty or doubled keys.
std::vector<std::string> loadList(const char* key, std::size_t limit) {
    std::vector<std::string> list;
    const auto stored = NSUserDefaults::standardUserDefaults().arrayForKey(key);
    if (!stored) {
        return list;
    }
    for (const PlistValue& value : *stored) {
        const std::string* text = value.asString();
        if (text && !text->empty() && std::find(list.begin(), list.end(), *text) == list.end()) {
            list.push_back(*text);
            if (list.size() == limit) {
                break;
            }
        }
    }
    return list;
}

void storeList(const char* key, const std::vector<std::string>& list) {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    store.setObjectForKey(PlistValue::arrayOfStrings(list), key);
    store.synchronize();
}

}  // namespace

std::vector<std::string>& MyKeyboardViewController::historyCharacterArray() {
    if (!historyCharacterArray_) {
        historyCharacterArray_ = loadList(kHistoryKey, kHistoryLimit);
    }
    return *historyCharacterArray_;
}

void MyKeyboardViewController::setHistoryCharacterArray(std::vector<std::string> list) {
    historyCharacterArray_ = std::move(list);
}

std::vector<std::string>& MyKeyboardViewController::favoritesCharacterArray() {
    if (!favoritesCharacterArray_) {
        favoritesCharacterArray_ = loadList(kFavoritesKey, SIZE_MAX);
    }
    return *favoritesCharacterArray_;
}

void MyKeyboardViewController::setFavoritesCharacterArray(std::vector<std::string> list) {
    favoritesCharacterArray_ = std::move(list);
}

void MyKeyboardViewController::saveFavoritesCharacterArray() {
    storeList(kFavoritesKey, favoritesCharacterArray());
}

void MyKeyboardViewController::recordRecentlyUsedCharacter(const std::string& character) {
    std::vector<std::string>& history = historyCharacterArray();
    std::erase(history, character);
    history.insert(history.begin(), character);
    if (history.size() > kHistoryLimit) {
        history.pop_back();
    }
    storeList(kHistoryKey, history);
}

namespace {

// The top label fades out, takes its new text and fades back in.
void fadeTopLabelToText(const std::shared_ptr<UILabel>& label, std::string text) {
    if (!label) {
        return;
    }
    std::weak_ptr<UILabel> weakLabel = label;
    UIView::animateWithDurationAnimationsCompletion(
        0.5,
        [weakLabel] {
            if (auto l = weakLabel.lock()) {
                l->setAlpha(0.0);
            }
        },
        [weakLabel, text = std::move(text)](bool) {
            if (auto l = weakLabel.lock()) {
                l->setText(text);
            }
            UIView::animateWithDurationAnimations(0.5, [weakLabel] {
                if (auto l = weakLabel.lock()) {
                    l->setAlpha(1.0);
                }
            });
        });
}

}  // namespace

void MyKeyboardViewController::clearRecentlyUsedCharacters() {
    auto label = topLabel_.lock();
    if (!confirmClearHistory_) {
        confirmClearHistory_ = true;
        fadeTopLabelToText(label, "Tap Trash Again To Clear Recents");
        return;
    }
    fadeTopLabelToText(label, *KeyboardModeTable::topLabelText(KeyboardMode::HISTORY));
    confirmClearHistory_ = false;
    historyCharacterArray().clear();
    storeList(kHistoryKey, historyCharacterArray());
    if (characterCollectionView_) {
        characterCollectionView_->reloadData();
    }
}

void MyKeyboardViewController::deleteFavoriteAtIndexPath(const std::string& character,
                                                         const NSIndexPath& indexPath) {
    std::erase(favoritesCharacterArray(), character);
    if (characterCollectionView_) {
        characterCollectionView_->deleteItemsAtIndexPaths({indexPath});
    }
    storeList(kFavoritesKey, favoritesCharacterArray());
}

void MyKeyboardViewController::addNewFavoriteWithCharacter(const std::string& character) {
    std::vector<std::string>& favorites = favoritesCharacterArray();
    if (keyboardState_ == KeyboardMode::NORMAL || keyboardState_ == KeyboardMode::HISTORY ||
        customCharacterEntryActive_) {
        std::erase(favorites, character);
        favorites.push_back(character);
    }
    storeList(kFavoritesKey, favorites);
}

void MyKeyboardViewController::QelCollectionViewCellDelegateLongPressButtonPressed(
    QelCollectionViewCell* cell) {
    if (keyboardState_ == KeyboardMode::FAVORITES_EDIT || !cell) {
        return;
    }
    std::string text;
    if (auto* label = cell->characterLabel()) {
        text = label->text();
    }
    if (keyboardState_ == KeyboardMode::FAVORITES) {
        openEditorOnFavorite(text);
        return;
    }
    addNewFavoriteWithCharacter(text);
    runStarFeedback(*cell);
}

void MyKeyboardViewController::runStarFeedback(UICollectionViewCell& cell) {
    const CGRect rest = keyRectangleInKeyboard(cell);
    auto imageView = snapshotOfCell(cell);
    imageView->setFrame(rest);
    view()->addSubview(imageView);

    // Half the key's size, centred on the favourites key as it reports its frame.
    const long w = static_cast<long>(rest.size.width);
    const long h = static_cast<long>(rest.size.height);
    const CGRect star = favoritesKey() ? favoritesKey()->frame() : CGRectZero;
    const CGRect target =
        CGRectMake(std::trunc(star.origin.x + star.size.width * 0.5 - static_cast<double>(w / 4)),
                   std::trunc(star.origin.y + star.size.height * 0.5 - static_cast<double>(h / 4)),
                   static_cast<double>(w / 2), static_cast<double>(h / 2));
    if (UIButton* key = favoritesKey()) {
        if (auto image = UIImage::imageNamed("StarOn")) {
            key->setImageForState(image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate),
                                  UIControlStateNormal);
        }
    }
    std::weak_ptr<UIImageView> weakImage = imageView;
    std::weak_ptr<UIButton> weakKey = favoritesKey_;
    UIView::animateWithDurationAnimationsCompletion(
        0.3,
        [weakImage, target] {
            if (auto image = weakImage.lock()) {
                image->setFrame(target);
            }
        },
        [weakImage, weakKey](bool) {
            if (auto image = weakImage.lock()) {
                image->removeFromSuperview();
            }
            if (auto key = weakKey.lock()) {
                if (auto star = UIImage::imageNamed("Star")) {
                    key->setImageForState(
                        star->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate),
                        UIControlStateNormal);
                }
            }
        });
}

bool MyKeyboardViewController::collectionViewCanMoveItemAtIndexPath(UICollectionView*,
                                                                    const NSIndexPath&) {
    return keyboardState_ == KeyboardMode::FAVORITES_EDIT;
}

void MyKeyboardViewController::collectionViewItemAtIndexPathWillMoveToIndexPath(
    UICollectionView*, const NSIndexPath& from, const NSIndexPath& to) {
    std::vector<std::string>& favorites = favoritesCharacterArray();
    if (from.item < 0 || from.item >= static_cast<long>(favorites.size()) || to.item < 0) {
        return;
    }
    std::string moved = favorites[static_cast<std::size_t>(from.item)];
    favorites.erase(favorites.begin() + from.item);
    favorites.insert(
        favorites.begin() + std::min<long>(to.item, static_cast<long>(favorites.size())),
        std::move(moved));
}

void MyKeyboardViewController::collectionViewLayoutDidEndDraggingItemAtIndexPath(
    UICollectionView*, UICollectionViewLayout*, const NSIndexPath&) {
    if (characterCollectionView_) {
        characterCollectionView_->reloadData();
    }
    // A new order would otherwise vanish at the next start.
    storeList(kFavoritesKey, favoritesCharacterArray());
}
