// Every key is as wide as its text needs, with a minimum; a text that wraps takes a whole
// row. Cells are configured for the mode and the appearance.
#include <algorithm>
#include <cmath>

#include "grid/QelCollectionViewCell.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/MyKeyboardViewController.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIDevice.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

constexpr CGFloat kKeyMargin = 8.0;

struct KeyMetrics {
    CGFloat fontSize;
    float minimumWidth;  // kept in single precision, as the width comparison is made
    CGFloat height;
};

KeyMetrics currentMetrics() {
    const UIDevice& device = UIDevice::currentDevice();
    if (device.respondsToUserInterfaceIdiom() &&
        device.userInterfaceIdiom() == UIUserInterfaceIdiomPad) {
        return {36.0, 64.0f, 80.0};
    }
    return {22.0, 32.0f, 40.0};
}

}  // namespace

CGFloat MyKeyboardViewController::widthOfStringWithFont(const std::string& string,
                                                        const std::shared_ptr<UIFont>& font) {
    const NSAttributedString text(string, NSStringAttributes{font});
    return text.size().width;
}

CGSize MyKeyboardViewController::sizeOfStringWithFontWithMaxWidthWithMaxHeight(
    const std::string& string, const std::shared_ptr<UIFont>& font, CGFloat maxWidth,
    CGFloat maxHeight) {
    const NSAttributedString text(string, NSStringAttributes{font});
    const CGRect bounds = text.boundingRectWithSizeOptionsContext(
        {maxWidth, maxHeight}, NSStringDrawingUsesLineFragmentOrigin, nullptr);
    return {std::ceil(static_cast<float>(bounds.size.width)),
            std::ceil(static_cast<float>(bounds.size.height))};
}

std::shared_ptr<UIFont> MyKeyboardViewController::keyFont() {
    return UIFont::systemFontOfSize(currentMetrics().fontSize);
}

CGSize MyKeyboardViewController::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView* /*collectionView*/, UICollectionViewLayout* /*layout*/,
    const NSIndexPath& indexPath) {
    const KeyMetrics metrics = currentMetrics();
    const std::string text = itemTextAtIndexPath(indexPath);
    const auto font = keyFont();
    CGRect grid = characterCollectionView_ ? characterCollectionView_->frame() : CGRectZero;
    grid.size.width = wholeRowWidth();
    const CGFloat height =
        sizeOfStringWithFontWithMaxWidthWithMaxHeight(text, font, grid.size.width, grid.size.height)
            .height;
    // The width on one line counts only for a text that fits one row; measuring a long text
    // unwrapped would lay all of it out for nothing.
    CGSize size = height > metrics.height
                      ? CGSizeMake(grid.size.width, height)
                      : CGSizeMake(widthOfStringWithFont(text, font) + kKeyMargin, metrics.height);
    if (metrics.minimumWidth + static_cast<float>(kKeyMargin) > static_cast<float>(size.width)) {
        size.width = metrics.minimumWidth;
    }
    return size;
}

CGFloat MyKeyboardViewController::sideKeysInset() const {
    const UIView* holder = rightButtonHolderView();
    return KeyboardModeTable::row(keyboardState_).sideKeysOverGrid && holder
               ? holder->bounds().size.width
               : 0;
}

CGFloat MyKeyboardViewController::wholeRowWidth() const {
    const CGFloat width =
        characterCollectionView_ ? characterCollectionView_->frame().size.width : 0;
    const auto* flow = characterCollectionView_
                           ? dynamic_cast<const UICollectionViewFlowLayout*>(
                                 characterCollectionView_->collectionViewLayout().get())
                           : nullptr;
    const CGFloat inset = sideKeysInset();
    if (!flow || inset <= 0) {
        return width;
    }
    // Beside the side keys, a key that takes a whole row takes the row between the insets,
    // so that it is clear of them wherever the layout puts it.
    const UIEdgeInsets insets = flow->sectionInset();
    return std::max<CGFloat>(0, width - insets.left - insets.right - inset);
}

std::optional<UIEdgeInsets> MyKeyboardViewController::collectionViewLayoutInsetForSectionAtIndex(
    UICollectionView* /*collectionView*/, UICollectionViewLayout* layout, long /*section*/) {
    const auto* flow = dynamic_cast<const UICollectionViewFlowLayout*>(layout);
    const CGFloat inset = sideKeysInset();
    if (!flow || inset <= 0) {
        return std::nullopt;
    }
    // In the favourites modes the holder of the side keys covers the grid's right edge; a
    // key laid out under it could not be clicked.
    UIEdgeInsets insets = flow->sectionInset();
    insets.right += inset;
    return insets;
}

std::shared_ptr<UICollectionViewCell>
MyKeyboardViewController::collectionViewCellForItemAtIndexPath(UICollectionView* collectionView,
                                                               const NSIndexPath& indexPath) {
    auto cell =
        collectionView->dequeueReusableCellWithReuseIdentifierForIndexPath("character", indexPath);
    if (!cell) {
        return nullptr;
    }
    const KeyboardTheme& theme = KeyboardTheme::forAppearance(darkModeEnable_);
    auto background =
        std::make_shared<UIImageView>(UIImage::imageNamed(theme.characterKeyBackground));
    const auto textColor = std::make_shared<UIColor>(theme.characterKeyText);
    cell->setBackgroundView(background);
    cell->setSelectedBackgroundView(nullptr);
    auto* key = dynamic_cast<QelCollectionViewCell*>(cell.get());
    if (!key) {
        cell->setSelected(false);
        return cell;
    }
    key->setQelDelegate(this);
    key->setSelected(false);
    key->setEditEnable(KeyboardModeTable::row(keyboardState_).keysEditable);
    key->setupCell();
    key->showKey(itemTextAtIndexPath(indexPath), isTrashKey(indexPath));
    if (UILabel* label = key->characterLabel()) {
        label->setTextColor(textColor);
        if (UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad) {
            label->setFont(UIFont::systemFontOfSize(36.0));
        }
    }
    return cell;
}
