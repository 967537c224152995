/*
 * Shows a data source's items as cells placed by a layout object, keeping only cells near the
 * visible area. Item counts are read lazily from the data source and cached until reloadData marks
 * them stale. layoutSubviews prepares the layout and asks it for the elements in a margin around
 * the bounds. It keeps cells already shown for those index paths, asks the data source for the
 * rest, and moves every other cell into a pool per reuse identifier, where dequeue takes them back
 * out. Scrolling and animated bounds changes keep requesting layout passes, so cells follow the
 * content. Queries by point, rect or index path go to the layout; queries about visible cells read
 * the cells of the last pass.
 */
#include "uikit/UICollectionView.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/NSLog.h"
#include "quartzcore/CADisplayLink.h"
#include "uikit/NibClassRegistry.h"
#include "uikit/UICollectionViewDataSource.h"
#include "uikit/UICollectionViewDelegate.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UINib.h"

// The default view has a zero frame and a flow layout.
UICollectionView::UICollectionView()
    : UICollectionView(CGRectZero, std::make_shared<UICollectionViewFlowLayout>()) {}

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame) {
    // setCollectionViewLayout substitutes a flow layout for null, so layout_ is never null after
    // construction; setDelegate and reloadData call it without a check.
    setCollectionViewLayout(std::move(layout));
}

UICollectionView::~UICollectionView() {
    // Stops the display link so its block no longer fires for this view.
    if (boundsAnimationLink_) {
        boundsAnimationLink_->invalidate();
    }
    if (layout_) {
        // The layout is shared and may outlive the view, so it must not keep pointing at it.
        layout_->setCollectionView(nullptr);
    }
}

void UICollectionView::setDataSource(UICollectionViewDataSource* dataSource) {
    if (dataSource == dataSource_) {
        return;
    }
    dataSource_ = dataSource;
    // A new data source means new counts and new cells: reloadData marks the counts stale and
    // recycles every cell.
    reloadData();
}

void UICollectionView::setDelegate(UICollectionViewDelegate* delegate) {
    if (delegate == delegate_) {
        return;
    }
    delegate_ = delegate;
    // A flow layout takes its sizes from the delegate.
    layout_->invalidateLayout();
}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout) {
    if (!layout) {
        layout = std::make_shared<UICollectionViewFlowLayout>();
    }
    if (layout == layout_) {
        return;
    }
    // The old layout is detached before the new one is attached, so at most one of them points at
    // this view.
    if (layout_) {
        layout_->setCollectionView(nullptr);
    }
    layout_ = std::move(layout);
    layout_->setCollectionView(this);
    setNeedsLayout();
}

void UICollectionView::registerNibForCellWithReuseIdentifier(std::shared_ptr<UINib> nib,
                                                             const std::string& identifier) {
    if (!nib) {
        // A null nib unregisters the identifier, just as a null factory does.
        registerClassForCellWithReuseIdentifier(nullptr, identifier);
        return;
    }
    registerClassForCellWithReuseIdentifier(
        [nib, identifier]() -> std::shared_ptr<UICollectionViewCell> {
            const auto objects = nib->instantiateWithOwnerOptions(nullptr, {});
            if (objects.empty()) {
                throw std::runtime_error("UICollectionView: the nib \"" + nib->name() +
                                         "\" for cells \"" + identifier +
                                         "\" could not be instantiated");
            }
            auto cell = std::dynamic_pointer_cast<UICollectionViewCell>(objects.front());
            if (!cell) {
                throw std::runtime_error("UICollectionView: the first object of the nib \"" +
                                         nib->name() + "\" for cells \"" + identifier +
                                         "\" is not a UICollectionViewCell");
            }
            return cell;
        },
        identifier);
}

void UICollectionView::registerClassForCellWithReuseIdentifier(CellFactory factory,
                                                               const std::string& identifier) {
    // Pooled cells came from the previous registration, so they are dropped; cells of the old kind
    // are then never handed out under the identifier again.
    pool_.erase(identifier);
    if (!factory) {
        factories_.erase(identifier);
        return;
    }
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell>
UICollectionView::dequeueReusableCellWithReuseIdentifierForIndexPath(
    const std::string& identifier, const NSIndexPath& /*indexPath*/) {
    // Pooled cells are reused from the back of the pool and reset with prepareForReuse. They keep
    // the reuse identifier they were given when made. The index path is not used.
    if (auto pooled = pool_.find(identifier); pooled != pool_.end() && !pooled->second.empty()) {
        auto cell = std::move(pooled->second.back());
        pooled->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = factories_.find(identifier);
    if (factory == factories_.end()) {
        throw std::invalid_argument(
            "UICollectionView: no cell is registered for the reuse identifier \"" + identifier +
            "\"");
    }
    auto cell = factory->second();
    if (!cell) {
        throw std::runtime_error("UICollectionView: the cell factory for \"" + identifier +
                                 "\" made no cell");
    }
    // The identifier is stored on the cell so that recycle files it under the right pool.
    cell->setReuseIdentifier(identifier);
    return cell;
}

long UICollectionView::numberOfSections() {
    loadCountsIfNeeded();
    return static_cast<long>(itemCounts_.size());
}

long UICollectionView::numberOfItemsInSection(long section) {
    loadCountsIfNeeded();
    // A section out of range, negative or too large, counts as empty instead of failing.
    if (section < 0 || section >= static_cast<long>(itemCounts_.size())) {
        return 0;
    }
    return itemCounts_[static_cast<std::size_t>(section)];
}

void UICollectionView::loadCountsIfNeeded() {
    if (!needsReload_) {
        return;
    }
    // The flag is cleared before the data source is asked; without a data source the counts stay
    // empty, which means zero sections.
    needsReload_ = false;
    itemCounts_.clear();
    if (!dataSource_) {
        return;
    }
    // Negative counts from the data source are treated as zero.
    const long sections = std::max(0L, dataSource_->numberOfSectionsInCollectionView(this));
    for (long section = 0; section < sections; ++section) {
        itemCounts_.push_back(
            std::max(0L, dataSource_->collectionViewNumberOfItemsInSection(this, section)));
    }
}

void UICollectionView::reloadData() {
    needsReload_ = true;
    // Index paths may name different items after a reload, so cells are recycled and the selection
    // and highlight are forgotten.
    recycleAllCells();
    selected_.clear();
    highlighted_.reset();
    layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::prepareLayoutIfNeeded() {
    loadCountsIfNeeded();
    // Lines break at the view's width (or height), so a new size is a new layout.
    if (bounds().size != preparedSize_) {
        preparedSize_ = bounds().size;
        layout_->invalidateLayout();
    }
    if (!layout_->needsPrepare()) {
        return;
    }
    // The content size comes from the layout only after it is prepared, because it depends on the
    // layout having placed every item.
    layout_->prepareLayoutIfNeeded();
    setContentSize(layout_->collectionViewContentSize());
    // Content that shrank (a reload with fewer items, say) leaves no offset past its new
    // end, where the view would show nothing at all.
    const CGPoint offset = contentOffset();
    const CGPoint highest = maximumContentOffset();
    if (offset.x > highest.x || offset.y > highest.y) {
        // Only an offset past the end is pulled back, and each axis is handled on its own: for
        // example, y = 900 with a highest y of 400 becomes 400 while x stays.
        setContentOffset({std::min(offset.x, highest.x), std::min(offset.y, highest.y)});
    }
}

CGRect UICollectionView::preparedRect() {
    // Cells are prepared kPreparedMargin beyond each edge, so they exist just before they scroll
    // into view.
    const CGRect prepared = CGRectInset(bounds(), -kPreparedMargin, -kPreparedMargin);
    const CGRect shown = presentationBounds();
    // While nothing is animating, the model bounds are all that is shown; otherwise the on-screen
    // bounds are covered too and the display link is started.
    if (shown == bounds()) {
        return prepared;
    }
    followBoundsAnimation();
    return CGRectUnion(prepared, CGRectInset(shown, -kPreparedMargin, -kPreparedMargin));
}

void UICollectionView::followBoundsAnimation() {
    // At most one link runs at a time.
    if (boundsAnimationLink_ && boundsAnimationLink_->isValid()) {
        return;
    }
    const std::weak_ptr<NSObject> weakSelf = weak_from_this();
    // weak_from_this is empty when the view is not owned by a shared_ptr; such a view gets no link
    // and covers only the union computed for this pass.
    if (weakSelf.expired()) {
        return;
    }
    // The model bounds jump to the end of an animated scroll at once; what is on screen
    // moves there frame by frame and needs cells on its way.
    boundsAnimationLink_ = CADisplayLink::displayLinkWithBlock([weakSelf](CADisplayLink& link) {
        const auto alive = weakSelf.lock();
        if (!alive) {
            link.invalidate();
            return;
        }
        auto& self = static_cast<UICollectionView&>(*alive);
        // Once the animation has arrived, the link stops itself but still requests one last
        // layout, which uses the model bounds alone.
        if (self.presentationBounds() == self.bounds()) {
            link.invalidate();
        }
        self.setNeedsLayout();
    });
    // Scheduled in the common modes, so it keeps firing while the run loop is tracking touches.
    boundsAnimationLink_->addToRunLoopForMode(NSRunLoop::mainRunLoop(), NSRunLoopCommonModes);
}

void UICollectionView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    prepareLayoutIfNeeded();
    const auto attributes = layout_->layoutAttributesForElementsInRect(preparedRect());
    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> placed;
    std::vector<const UICollectionViewLayoutAttributes*> raised;
    for (const auto& element : attributes) {
        const NSIndexPath& path = element.indexPath();
        // Skips supplementary and decoration elements, items the cached counts no longer have, and
        // repeated index paths; the first attributes for a path win.
        if (element.representedElementCategory() != UICollectionElementCategoryCell ||
            path.item < 0 || path.item >= numberOfItemsInSection(path.section) ||
            placed.contains(path)) {
            continue;
        }
        std::shared_ptr<UICollectionViewCell> cell;
        if (auto found = cells_.find(path); found != cells_.end()) {
            // Taking found cells out of cells_ leaves only the cells that fell out of the prepared
            // rect there when the loop ends.
            cell = std::move(found->second);
            cells_.erase(found);
            cell->applyLayoutAttributes(element);
        } else {
            // makeCell can return null; that item is then not shown in this pass.
            cell = makeCell(path, element);
        }
        if (cell) {
            placed.emplace(path, std::move(cell));
            // Pointers into attributes stay valid because the vector lives until the end of this
            // method.
            if (element.zIndex() > 0) {
                raised.push_back(&element);
            }
        }
    }
    // Whatever is left in cells_ is no longer in the prepared rect.
    for (const auto& [path, cell] : cells_) {
        recycle(cell);
    }
    cells_ = std::move(placed);
    // The sort is ascending and stable, so items with equal zIndex keep the layout's order, and
    // the highest zIndex is moved last and ends on top.
    std::stable_sort(raised.begin(), raised.end(),
                     [](const auto* a, const auto* b) { return a->zIndex() < b->zIndex(); });
    // For example, with cells at subview indices 0 to 2 and another view at 3, cellStackEnd is 3,
    // so the cell moves to index 2: above the other cells but still below the added view.
    for (const auto* element : raised) {
        // Moved within the tree, not taken out of it, so that its animations go on; the
        // cell itself counts in the stack it is moved to the top of.
        insertSubviewAtIndex(cells_.at(element->indexPath()), cellStackEnd() - 1);
    }
}

std::size_t UICollectionView::cellStackEnd() const {
    // From the top down: what others add sits above the cells and is rare, so the search
    // usually stops at the first view it looks at.
    const auto& views = subviews();
    // Returns one past the topmost cell, or 0 when there are no cells, so a first cell goes
    // beneath every other subview.
    for (std::size_t i = views.size(); i > 0; --i) {
        if (dynamic_cast<const UICollectionViewCell*>(views[i - 1].get())) {
            return i;
        }
    }
    return 0;
}

void UICollectionView::scrollViewDidScroll() {
    UIScrollView::scrollViewDidScroll();
    // Every scroll requests a layout pass, so cells enter and leave as the content moves.
    setNeedsLayout();
    if (delegate_) {
        delegate_->scrollViewDidScroll(this);
    }
}

std::shared_ptr<UICollectionViewCell> UICollectionView::makeCell(
    const NSIndexPath& indexPath, const UICollectionViewLayoutAttributes& attributes) {
    if (!dataSource_) {
        return nullptr;
    }
    auto cell = dataSource_->collectionViewCellForItemAtIndexPath(this, indexPath);
    if (!cell) {
        NSLog("UICollectionView: the data source gave no cell for item %ld of section %ld",
              {static_cast<long long>(indexPath.item), static_cast<long long>(indexPath.section)});
        return nullptr;
    }
    // A new cell appears where it belongs, also when the pass runs inside an animation.
    UIView::performWithoutAnimation([&] {
        cell->applyLayoutAttributes(attributes);
        // Selection and highlight are restored from the view's own state, because a dequeued cell
        // may carry an earlier item's.
        cell->setSelected(selected_.contains(indexPath));
        cell->setHighlighted(highlighted_ == indexPath);
    });
    if (delegate_) {
        // The delegate sees the cell after its attributes are applied and before it is inserted.
        delegate_->collectionViewWillDisplayCellForItemAtIndexPath(this, cell.get(), indexPath);
    }
    if (cell->superview() != this) {
        // A new cell goes on top of the cells but below views others have added.
        insertSubviewAtIndex(cell, cellStackEnd());
    }
    return cell;
}

void UICollectionView::recycle(const std::shared_ptr<UICollectionViewCell>& cell) {
    cell->removeFromSuperview();
    // The cell is pooled under its reuse identifier and is available to the next dequeue with that
    // identifier.
    pool_[cell->reuseIdentifier()].push_back(cell);
}

void UICollectionView::recycleAllCells() {
    for (const auto& [path, cell] : cells_) {
        recycle(cell);
    }
    cells_.clear();
    // Cells in leavingCells_ are pooled as well, so after a reload no old cell stays in the view.
    for (const auto& cell : leavingCells_) {
        recycle(cell);
    }
    leavingCells_.clear();
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(
    const NSIndexPath& indexPath) const {
    const auto found = cells_.find(indexPath);
    return found == cells_.end() ? nullptr : found->second;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(
    const UICollectionViewCell* cell) const {
    // A linear search over the cells of the last pass; a cell that is not placed gives none.
    for (const auto& [path, visible] : cells_) {
        if (visible.get() == cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) {
    prepareLayoutIfNeeded();
    // A small rectangle finds the candidates; the point decides among them.
    const CGRect probe{point, {1e-3, 1e-3}};
    std::optional<NSIndexPath> found;
    for (const auto& element : layout_->layoutAttributesForElementsInRect(probe)) {
        if (element.representedElementCategory() == UICollectionElementCategoryCell &&
            !element.isHidden() && CGRectContainsPoint(element.frame(), point) &&
            (!found || element.indexPath() < *found)) {
            found = element.indexPath();
        }
    }
    return found;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForItemsInRect(CGRect rect) {
    prepareLayoutIfNeeded();
    std::vector<NSIndexPath> paths;
    for (const auto& element : layout_->layoutAttributesForElementsInRect(rect)) {
        if (element.representedElementCategory() == UICollectionElementCategoryCell &&
            CGRectIntersectsRect(element.frame(), rect)) {
            paths.push_back(element.indexPath());
        }
    }
    return paths;
}

std::vector<NSIndexPath> UICollectionView::indexPathsForVisibleItems() const {
    std::vector<NSIndexPath> visible;
    for (const auto& [path, cell] : cells_) {
        // cells_ also holds cells in the margin outside the bounds; only those overlapping the
        // bounds count, as of the last layout pass.
        if (CGRectIntersectsRect(cell->frame(), bounds())) {
            visible.push_back(path);
        }
    }
    return visible;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
    std::vector<std::shared_ptr<UICollectionViewCell>> visible;
    for (const auto& [path, cell] : cells_) {
        if (CGRectIntersectsRect(cell->frame(), bounds())) {
            visible.push_back(cell);
        }
    }
    return visible;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionView::layoutAttributesForItemAtIndexPath(const NSIndexPath& indexPath) {
    // Preparing first lets this work before the first layout pass has run.
    prepareLayoutIfNeeded();
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

void UICollectionView::scrollToItemAtIndexPathAtScrollPositionAnimated(const NSIndexPath& indexPath,
                                                                       unsigned scrollPosition,
                                                                       bool animated) {
    const auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes) {
        return;
    }
    const CGRect frame = attributes->frame();
    const CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    // The two axes are chosen independently; when several bits of one axis are set, top wins over
    // centred and centred over bottom. For example, an item spanning y 300 to 350 in a view 200
    // high, centred, gives 325 - 100 = 225.
    if (scrollPosition & UICollectionViewScrollPositionTop) {
        offset.y = CGRectGetMinY(frame);
    } else if (scrollPosition & UICollectionViewScrollPositionCenteredVertically) {
        offset.y = CGRectGetMidY(frame) - size.height / 2;
    } else if (scrollPosition & UICollectionViewScrollPositionBottom) {
        offset.y = CGRectGetMaxY(frame) - size.height;
    }
    if (scrollPosition & UICollectionViewScrollPositionLeft) {
        offset.x = CGRectGetMinX(frame);
    } else if (scrollPosition & UICollectionViewScrollPositionCenteredHorizontally) {
        offset.x = CGRectGetMidX(frame) - size.width / 2;
    } else if (scrollPosition & UICollectionViewScrollPositionRight) {
        offset.x = CGRectGetMaxX(frame) - size.width;
    }
    const CGPoint lowest = minimumContentOffset();
    const CGPoint highest = maximumContentOffset();
    // std::clamp needs its low bound not above its high bound; the max keeps that true when the
    // content is smaller than the view, and the offset then rests at the lowest value.
    offset.x = std::clamp(offset.x, lowest.x, std::max(lowest.x, highest.x));
    offset.y = std::clamp(offset.y, lowest.y, std::max(lowest.y, highest.y));
    setContentOffsetAnimated(offset, animated);
}

bool UICollectionView::setValueForKey(const std::any& value, const std::string& key) {
    if (key == "collectionViewLayout") {
        auto layout = UINib::outletObject<UICollectionViewLayout>(value);
        // A value that is not a layout rejects the key, and the current layout is kept.
        if (!layout) {
            return false;
        }
        setCollectionViewLayout(std::move(layout));
        return true;
    }
    if (key == "dataSource" || key == "delegate") {
        const auto object = UINib::outletObject<NSObject>(value);
        if (key == "dataSource") {
            // An object that does not implement the data source interface rejects the key, and the
            // current data source is kept.
            auto* dataSource = dynamic_cast<UICollectionViewDataSource*>(object.get());
            if (!dataSource) {
                return false;
            }
            setDataSource(dataSource);
            return true;
        }
        auto* delegate = dynamic_cast<UICollectionViewDelegate*>(object.get());
        if (!delegate) {
            return false;
        }
        setDelegate(delegate);
        return true;
    }
    // Every other key is left to the scroll view.
    return UIScrollView::setValueForKey(value, key);
}

void UICollectionView::registerNibClasses() {
    // Lets nibs create these classes by name; each factory makes a new instance with default
    // settings.
    NibClassRegistry::registerClass("UICollectionView",
                                    [] { return std::make_shared<UICollectionView>(); });
    NibClassRegistry::registerClass("UICollectionViewCell",
                                    [] { return std::make_shared<UICollectionViewCell>(); });
    NibClassRegistry::registerClass("UICollectionViewFlowLayout",
                                    [] { return std::make_shared<UICollectionViewFlowLayout>(); });
}
