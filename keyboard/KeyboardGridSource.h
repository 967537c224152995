#pragma once

#include <memory>
#include <optional>
#include <string>

#include "keyboard/KeyboardGridContent.h"
#include "keyboard/grid/QelCollectionViewCellDelegate.h"
#include "keyboard/grid/VornReorderableCollectionViewDataSource.h"
#include "keyboard/grid/VornReorderableCollectionViewDelegateFlowLayout.h"

class KeyboardGridOwner;
class UICollectionView;

// The grid's data source and delegate: the counts, texts and sizes of the keys and the
// cells' look, all from one content that its owner gives, and the taps, long presses and
// drags handed on to the owner. Every key is as wide as its text needs, with a minimum; a
// text that wraps takes a whole row.
class KeyboardGridSource final : public VornReorderableCollectionViewDataSource,
                                 public VornReorderableCollectionViewDelegateFlowLayout,
                                 public QelCollectionViewCellDelegate {
public:
    // The owner outlives the source.
    explicit KeyboardGridSource(KeyboardGridOwner& owner);
    ~KeyboardGridSource() override;
    KeyboardGridSource(const KeyboardGridSource&) = delete;
    KeyboardGridSource& operator=(const KeyboardGridSource&) = delete;

    // Becomes the grid's data source and delegate, and registers its key cell; the grid is
    // let go when the source goes.
    void connect(const std::shared_ptr<UICollectionView>& grid);

    // What the grid shows, asked of the owner the first time after a change.
    const KeyboardGridContent& content();
    // The owner's content changed: the next question asks for it again. The grid itself
    // is told by the owner (a reload, a deletion), as a data source's changes always are.
    void contentChanged() { content_.reset(); }

    // How cells look: the appearance's key background and text, and whether keys wiggle to
    // be deleted and dragged. Cells already shown change at the next reload.
    void setDarkAppearance(bool dark) { dark_ = dark; }
    void setKeysEditable(bool editable) { editable_ = editable; }

    // UICollectionViewDataSource.
    long numberOfSectionsInCollectionView(UICollectionView* collectionView) override;
    long collectionViewNumberOfItemsInSection(UICollectionView* collectionView,
                                              long section) override;
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView* collectionView, const NSIndexPath& indexPath) override;

    // UICollectionViewDelegateFlowLayout.
    void collectionViewDidSelectItemAtIndexPath(UICollectionView* collectionView,
                                                const NSIndexPath& indexPath) override;
    CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView* collectionView,
                                                      UICollectionViewLayout* layout,
                                                      const NSIndexPath& indexPath) override;
    // The layout's own section inset, widened on the right by the side keys' holder where
    // it lies over the grid's right edge.
    std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        UICollectionView* collectionView, UICollectionViewLayout* layout, long section) override;

    // The reorderable layout's questions and notices during a drag.
    bool collectionViewCanMoveItemAtIndexPath(UICollectionView* collectionView,
                                              const NSIndexPath& indexPath) override;
    void collectionViewItemAtIndexPathWillMoveToIndexPath(UICollectionView* collectionView,
                                                          const NSIndexPath& from,
                                                          const NSIndexPath& to) override;
    void collectionViewLayoutDidEndDraggingItemAtIndexPath(UICollectionView* collectionView,
                                                           UICollectionViewLayout* layout,
                                                           const NSIndexPath& indexPath) override;

    // As the grid's scroll delegate.
    void scrollViewDidScroll(UIScrollView* scrollView) override;

    // QelCollectionViewCellDelegate.
    void QelCollectionViewCellDelegateLongPressButtonPressed(QelCollectionViewCell* cell) override;

private:
    // The width of a key whose text wraps: the grid's, or beside the side keys the row's.
    CGFloat wholeRowWidth(const UICollectionView& grid) const;

    KeyboardGridOwner& owner_;
    std::weak_ptr<UICollectionView> grid_;
    std::optional<KeyboardGridContent> content_;
    bool dark_ = false;
    bool editable_ = false;
};
