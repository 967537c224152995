/*
 * Serves the grid from one cached content asked of the owner, kept until contentChanged clears it,
 * so every question between two changes reads the same snapshot. Cells take the theme's look for
 * the stored appearance and report long presses to this source. Taps, long presses and drags are
 * checked against the content and handed to the owner by index path. Sizes and section insets make
 * room for the side keys whenever the owner reports a positive inset.
 */
#include "keyboard/KeyboardGridSource.h"

#include <algorithm>

#include "keyboard/KeyboardGridOwner.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIDevice.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UINib.h"

namespace {

// The least a one-line key's text may shrink to, a quarter of its font size.
constexpr CGFloat kLeastKeyTextScale = 0.25;
// The reuse identifier under which connect registers the key cell's nib and cells are dequeued.
const char* const kKeyCell = "character";
}  // namespace

KeyboardGridSource::KeyboardGridSource(KeyboardGridOwner& owner) : owner_(owner) {}

KeyboardGridSource::~KeyboardGridSource() {
    // The grid may outlive the source; it is cleared only where it still points at this source, so
    // a data source or delegate set since is left in place.
    if (const auto grid = grid_.lock()) {
        if (grid->dataSource() == this) {
            grid->setDataSource(nullptr);
        }
        if (grid->delegate() == this) {
            grid->setDelegate(nullptr);
        }
    }
}

void KeyboardGridSource::connect(const std::shared_ptr<UICollectionView>& grid) {
    // Held weakly, so the source does not keep the grid alive; a null grid only clears the link.
    grid_ = grid;
    if (!grid) {
        return;
    }
    grid->registerNibForCellWithReuseIdentifier(
        UINib::nibWithNibNameBundle("QelCollectionViewCell", nullptr), kKeyCell);
    grid->setDataSource(this);
    grid->setDelegate(this);
}

const KeyboardGridContent& KeyboardGridSource::content() {
    // Asked once per change; the reference returned holds until contentChanged resets the cache.
    if (!content_) {
        content_ = owner_.keyboardGridContent();
    }
    return *content_;
}

long KeyboardGridSource::numberOfSectionsInCollectionView(UICollectionView*) {
    return content().numberOfSections();
}

long KeyboardGridSource::collectionViewNumberOfItemsInSection(UICollectionView*, long section) {
    return content().numberOfItemsInSection(section);
}

std::shared_ptr<UICollectionViewCell> KeyboardGridSource::collectionViewCellForItemAtIndexPath(
    UICollectionView* collectionView, const NSIndexPath& indexPath) {
    auto cell =
        collectionView->dequeueReusableCellWithReuseIdentifierForIndexPath(kKeyCell, indexPath);
    if (!cell) {
        return nullptr;
    }
    const KeyboardTheme& theme = KeyboardTheme::forAppearance(dark_);
    cell->setBackgroundView(
        std::make_shared<UIImageView>(UIImage::imageNamed(theme.characterKeyBackground)));
    // A reused cell starts without a pressed background; it is given one only when its key is
    // selected.
    cell->setSelectedBackgroundView(nullptr);
    auto* key = dynamic_cast<QelCollectionViewCell*>(cell.get());
    // A cell of another class keeps just the background and shows no text.
    if (!key) {
        cell->setSelected(false);
        return cell;
    }
    key->setQelDelegate(this);
    key->setSelected(false);
    key->setEditEnable(editable_);
    key->setupCell();
    // An index path outside the content shows an empty key.
    key->showKey(content().textAt(indexPath).value_or(std::string()),
                 content().isTrashKey(indexPath));
    if (UILabel* label = key->characterLabel()) {
        label->setTextColor(std::make_shared<UIColor>(theme.characterKeyText));
        // A key of the least size holds one character of any width (the blocks' ligatures,
        // cuneiform): a wider glyph is drawn smaller on its one line rather than spilling
        // over its neighbours. Other keys are as wide as their texts, which may wrap.
        const bool single = content().singleCharacters();
        label->setNumberOfLines(single ? 1 : 0);
        label->setAdjustsFontSizeToFitWidth(single);
        label->setMinimumScaleFactor(kLeastKeyTextScale);
        // On a pad every key's label takes a 36 point system font.
        if (UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad) {
            label->setFont(UIFont::systemFontOfSize(36.0));
        }
    }
    return cell;
}

void KeyboardGridSource::collectionViewDidSelectItemAtIndexPath(UICollectionView* collectionView,
                                                                const NSIndexPath& indexPath) {
    auto cell = collectionView->cellForItemAtIndexPath(indexPath);
    // A cell off screen, or a place the content no longer holds, reaches the owner neither as a
    // tap nor as anything else.
    if (!cell || !content().contains(indexPath)) {
        return;
    }
    cell->setSelectedBackgroundView(std::make_shared<UIImageView>(
        UIImage::imageNamed(KeyboardTheme::forAppearance(dark_).pressedCharacterKeyBackground)));
    owner_.keyboardGridDidTapKey(*cell, indexPath);
}

CGFloat KeyboardGridSource::wholeRowWidth(const UICollectionView& grid) const {
    const CGFloat width = grid.frame().size.width;
    const auto* flow =
        dynamic_cast<const UICollectionViewFlowLayout*>(grid.collectionViewLayout().get());
    const CGFloat inset = owner_.keyboardGridSideKeysInset();
    // Without a flow layout or side keys, a wrapping key takes the grid's full width.
    if (!flow || inset <= 0) {
        return width;
    }
    // Beside the side keys, a key that takes a whole row takes the row between the insets,
    // so that it is clear of them wherever the layout puts it.
    const UIEdgeInsets insets = flow->sectionInset();
    // For a 320 point grid with section insets of 8 and 8 and a 60 point side inset, the row is
    // 244 points; a narrow grid gives zero, never a negative width.
    return std::max<CGFloat>(0, width - insets.left - insets.right - inset);
}

CGSize KeyboardGridSource::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView* collectionView, UICollectionViewLayout* /*layout*/,
    const NSIndexPath& indexPath) {
    if (content().singleCharacters()) {
        // Every single-character key has the same size, so no text is measured.
        return KeyboardKeySize::singleCharacterSize();
    }
    const std::string text = content().textAt(indexPath).value_or(std::string());
    // Without a grid, a row width and height of zero are passed on.
    const CGFloat rowWidth = collectionView ? wholeRowWidth(*collectionView) : 0;
    const CGFloat gridHeight = collectionView ? collectionView->frame().size.height : 0;
    return KeyboardKeySize::sizeForText(text, rowWidth, gridHeight);
}

std::optional<UIEdgeInsets> KeyboardGridSource::collectionViewLayoutInsetForSectionAtIndex(
    UICollectionView* /*collectionView*/, UICollectionViewLayout* layout, long /*section*/) {
    const auto* flow = dynamic_cast<const UICollectionViewFlowLayout*>(layout);
    const CGFloat inset = owner_.keyboardGridSideKeysInset();
    if (!flow || inset <= 0) {
        // No inset of its own is given here.
        return std::nullopt;
    }
    // Where the holder of the side keys covers the grid's right edge, a key laid out under
    // it could not be clicked.
    UIEdgeInsets insets = flow->sectionInset();
    // A right inset of 8 beside 60 points of side keys becomes 68, so the last key of a row ends
    // clear of the holder.
    insets.right += inset;
    return insets;
}

void KeyboardGridSource::scrollViewDidScroll(UIScrollView* /*scrollView*/) {
    owner_.keyboardGridDidScroll();
}

bool KeyboardGridSource::collectionViewCanMoveItemAtIndexPath(UICollectionView*,
                                                              const NSIndexPath&) {
    // Keys can be dragged only while setKeysEditable has made them editable.
    return editable_;
}

void KeyboardGridSource::collectionViewItemAtIndexPathWillMoveToIndexPath(UICollectionView*,
                                                                          const NSIndexPath& from,
                                                                          const NSIndexPath& to) {
    // The layout moves within the one section of an editable list.
    owner_.keyboardGridWillMoveKey(from.item, to.item);
}

void KeyboardGridSource::collectionViewLayoutDidEndDraggingItemAtIndexPath(UICollectionView*,
                                                                           UICollectionViewLayout*,
                                                                           const NSIndexPath&) {
    owner_.keyboardGridDidEndDragging();
}

void KeyboardGridSource::QelCollectionViewCellDelegateLongPressButtonPressed(
    QelCollectionViewCell* cell) {
    // The weak link may have gone; without the grid the cell's place cannot be found.
    const auto grid = grid_.lock();
    if (!cell || !grid) {
        return;
    }
    const std::optional<NSIndexPath> indexPath = grid->indexPathForCell(cell);
    // A cell no longer in the grid, or a place the content no longer holds, is not handed on.
    if (!indexPath || !content().contains(*indexPath)) {
        return;
    }
    owner_.keyboardGridDidHoldKey(*cell, *indexPath);
}
