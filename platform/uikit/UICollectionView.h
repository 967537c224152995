#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/NSIndexPath.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UICollectionViewLayout.h"
#include "uikit/UIScrollView.h"

class CADisplayLink;
class UICollectionViewDataSource;
class UICollectionViewDelegate;
class UINib;

enum UICollectionViewScrollPosition : unsigned {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1 << 0,
    UICollectionViewScrollPositionCenteredVertically = 1 << 1,
    UICollectionViewScrollPositionBottom = 1 << 2,
    UICollectionViewScrollPositionLeft = 1 << 3,
    UICollectionViewScrollPositionCenteredHorizontally = 1 << 4,
    UICollectionViewScrollPositionRight = 1 << 5,
};

// A scrolling view of sectioned items placed by a layout object, each shown by a cell
// that the data source configures. Only the items in or near the visible area have
// cells: at each layout pass the collection view asks the layout for the attributes of
// the elements in the visible rectangle (widened by a margin), makes cells for items
// that came into it, places every cell by its attributes, and takes cells that left it
// out of the view tree into a reuse pool per identifier. Leaving the tree ends a cell's
// running animations (with finished false), so a cell starts its own again when it is
// configured for another item.
//
// The data source and the delegate are plain pointers: their owner (the controller
// that owns the collection view) outlives it or clears them first. The collection view
// owns its layout.
class UICollectionView : public UIScrollView {
public:
    // With a flow layout.
    UICollectionView();
    UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;

    UICollectionViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(UICollectionViewDataSource* dataSource);
    UICollectionViewDelegate* delegate() const { return delegate_; }
    void setDelegate(UICollectionViewDelegate* delegate);

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);

    // Cells for the identifier are made from the nib, whose first top-level object must be
    // a UICollectionViewCell; or by the factory.
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;
    void registerNibForCellWithReuseIdentifier(std::shared_ptr<UINib> nib,
                                               const std::string& identifier);
    void registerClassForCellWithReuseIdentifier(CellFactory factory,
                                                 const std::string& identifier);
    template <class Cell>
    void registerClassForCellWithReuseIdentifier(const std::string& identifier) {
        registerClassForCellWithReuseIdentifier([] { return std::make_shared<Cell>(); },
                                                identifier);
    }
    // A cell from the reuse pool (after prepareForReuse) or a new one. Throws
    // std::invalid_argument for an identifier that was never registered and
    // std::runtime_error when the registered nib gives no cell.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifierForIndexPath(
        const std::string& identifier, const NSIndexPath& indexPath);

    // The counts as last loaded from the data source.
    long numberOfSections();
    long numberOfItemsInSection(long section);
    // Asks the data source again at the next layout pass; every cell goes back to the
    // pool and the selection is cleared.
    void reloadData();

    // The visible item's cell, or none.
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(
        const NSIndexPath& indexPath) const;
    std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell* cell) const;
    // The item under the point (in the collection view's own coordinates, content
    // offset included), or none over gaps, insets and outside the content.
    std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);
    // The items that have cells now, in index path order.
    std::vector<NSIndexPath> indexPathsForVisibleItems() const;
    // The items the layout places in the rectangle, from the layout itself: right after a
    // scroll, before the cells are laid out, they are those that will show there.
    std::vector<NSIndexPath> indexPathsForItemsInRect(CGRect rect);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
    // The layout's attributes for the item, the layout prepared first if need be.
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const NSIndexPath& indexPath);

    // Scrolls so that the item stands at the top, the middle or the bottom of the view
    // (left, middle or right for a horizontal layout), clamped to the content.
    void scrollToItemAtIndexPathAtScrollPositionAnimated(const NSIndexPath& indexPath,
                                                         unsigned scrollPosition, bool animated);

    // Runs the updates, in which the caller changes its model and tells the collection
    // view which items were deleted (old index paths) and inserted (new index paths).
    // Afterwards each section must hold its old count less the deletions plus the
    // insertions; otherwise the collection view reloads all and throws
    // std::logic_error naming the section and the counts. Cells of surviving items move
    // to their new places over 0.3 s, deleted ones fade out, inserted ones fade in; the
    // completion runs when that has ended (not at all after a throw). A batch inside the
    // updates joins this one.
    using UpdatesBlock = std::function<void()>;
    using CompletionBlock = std::function<void(bool finished)>;
    void performBatchUpdatesCompletion(UpdatesBlock updates, CompletionBlock completion);
    // Outside performBatchUpdatesCompletion each of these is a batch of its own.
    void deleteItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths);
    void insertItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths);

    // Selection: a tap on a cell selects its item (one at a time).
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::vector<NSIndexPath> indexPathsForSelectedItems() const;
    void selectItemAtIndexPathAnimatedScrollPosition(const NSIndexPath& indexPath, bool animated,
                                                     unsigned scrollPosition);
    void deselectItemAtIndexPathAnimated(const NSIndexPath& indexPath, bool animated);
    // Selects the item as a tap on it does, telling the delegate (which may refuse) of the
    // items deselected and the one selected: for a key pressed without a finger.
    void selectItemAsTapped(const NSIndexPath& indexPath);

    void layoutSubviews() override;
    void scrollViewDidScroll() override;

    void touchesBeganWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchSet& touches, UIEvent* event) override;

    // Nib connections: collectionViewLayout (a layout object of the nib), dataSource and
    // delegate (objects that implement the protocols, usually the owner).
    bool setValueForKey(const std::any& value, const std::string& key) override;

    // Lets nibs make UICollectionView, UICollectionViewCell and UICollectionViewFlowLayout.
    static void registerNibClasses();

    // How far beyond the visible area cells are kept, on each side along the scrolling
    // direction, so that a short scroll finds them ready.
    static constexpr CGFloat kPreparedMargin = 50;

private:
    struct Batch {
        std::vector<NSIndexPath> deleted;
        std::vector<NSIndexPath> inserted;
        std::vector<CompletionBlock> completions;
    };

    void loadCountsIfNeeded();
    void prepareLayoutIfNeeded();
    // The area whose items get cells: the visible rectangle widened by the margin, and,
    // while the bounds animate (an animated scroll), also the one shown on screen now.
    CGRect preparedRect();
    void followBoundsAnimation();
    std::shared_ptr<UICollectionViewCell> makeCell(
        const NSIndexPath& indexPath, const UICollectionViewLayoutAttributes& attributes);
    void recycle(const std::shared_ptr<UICollectionViewCell>& cell);
    // Where a cell joins the view tree: above every other cell, and below the views that
    // others add to the collection view (a dragged item's floating copy stays in front
    // of the cells that scroll in under it).
    std::size_t cellStackEnd() const;
    void recycleAllCells();
    // Checks the batch against the counts after it (reloading and throwing when they do
    // not match) and gives, per section, the new item of every old one (-1: deleted).
    std::vector<std::vector<long>> checkBatch(const Batch& batch, const std::vector<long>& after);
    void finishBatch(Batch batch);
    void unhighlight();

    UICollectionViewDataSource* dataSource_ = nullptr;
    UICollectionViewDelegate* delegate_ = nullptr;
    std::shared_ptr<UICollectionViewLayout> layout_;
    std::unordered_map<std::string, CellFactory> factories_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> pool_;
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> cells_;
    // Cells of deleted items fading out; they go to the pool when the fade has ended.
    std::vector<std::shared_ptr<UICollectionViewCell>> leavingCells_;
    std::vector<long> itemCounts_;
    bool needsReload_ = true;
    CGSize preparedSize_{-1, -1};
    std::optional<Batch> openBatch_;
    std::set<NSIndexPath> selected_;
    std::optional<NSIndexPath> highlighted_;
    bool allowsSelection_ = true;
    // Lays the cells out every frame while an animated scroll moves the bounds.
    std::shared_ptr<CADisplayLink> boundsAnimationLink_;
};
