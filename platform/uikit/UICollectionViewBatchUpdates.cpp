// Batch updates of UICollectionView: checking the counts, carrying cells over to their
// items' new index paths and animating them there.

#include <algorithm>
#include <stdexcept>

#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewDataSource.h"

namespace {

constexpr NSTimeInterval kBatchAnimationDuration = 0.3;

std::string describeCount(long count) {
    return std::to_string(count) + (count == 1 ? " item" : " items");
}

}  // namespace

void UICollectionView::performBatchUpdatesCompletion(UpdatesBlock updates,
                                                     CompletionBlock completion) {
    // A nested call does not check or animate anything itself. Its updates run inside the outer
    // updates, and its deletions and insertions land in the outer batch. Its completion is queued
    // behind the outer one's and receives the same finished flag.
    if (openBatch_) {
        // A batch inside a batch joins it; its completion runs with the outer one's.
        if (updates) {
            updates();
        }
        if (completion) {
            openBatch_->completions.push_back(std::move(completion));
        }
        return;
    }
    // Before the first load there are no old counts to check against: load what the data
    // source has now.
    const bool loaded = !needsReload_;
    openBatch_.emplace();
    if (completion) {
        openBatch_->completions.push_back(std::move(completion));
    }
    try {
        if (updates) {
            updates();
        }
    } catch (...) {
        // An exception from the caller's updates drops the recorded changes and every queued
        // completion. The view reloads from the data source, and the exception is then rethrown
        // unchanged.
        openBatch_.reset();
        reloadData();
        throw;
    }
    // The batch is taken out and openBatch_ cleared before it is applied. Deletions or insertions
    // made from here on, such as from a completion, then start a batch of their own rather than
    // joining this finished one.
    Batch batch = std::move(*openBatch_);
    openBatch_.reset();
    if (!loaded) {
        reloadData();
        auto completions = std::move(batch.completions);
        // The completions go through a zero-length animation rather than being called here. They
        // are reached by the same route as after an animated batch.
        UIView::animateWithDurationAnimationsCompletion(
            0, [] {},
            [completions](bool finished) {
                for (const auto& run : completions) {
                    run(finished);
                }
            });
        return;
    }
    finishBatch(std::move(batch));
}

// Outside a batch, this wraps itself in one. The inner call then finds openBatch_ set and only
// records the paths, so a lone delete is checked and animated like a full batch.
void UICollectionView::deleteItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths) {
    if (!openBatch_) {
        performBatchUpdatesCompletion([this, &indexPaths] { deleteItemsAtIndexPaths(indexPaths); },
                                      nullptr);
        return;
    }
    // Paths are stored as given; duplicates and out-of-range paths are only dealt with in
    // checkBatch.
    openBatch_->deleted.insert(openBatch_->deleted.end(), indexPaths.begin(), indexPaths.end());
}

void UICollectionView::insertItemsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths) {
    if (!openBatch_) {
        performBatchUpdatesCompletion([this, &indexPaths] { insertItemsAtIndexPaths(indexPaths); },
                                      nullptr);
        return;
    }
    openBatch_->inserted.insert(openBatch_->inserted.end(), indexPaths.begin(), indexPaths.end());
}

std::vector<std::vector<long>> UICollectionView::checkBatch(const Batch& batch,
                                                            const std::vector<long>& after) {
    const std::vector<long>& before = itemCounts_;
    // Each call to fail throws, so no code after a failed check runs with bad counts.
    auto fail = [this](const std::string& problem) {
        // The view must not stay half updated: everything is loaded again.
        reloadData();
        throw std::logic_error("UICollectionView: invalid batch update: " + problem);
    };
    // Sections cannot be added or removed by a batch, so the per-section arithmetic below needs
    // equal section counts.
    if (after.size() != before.size()) {
        fail("the data source has " + std::to_string(after.size()) +
             " sections after the update, the collection view had " +
             std::to_string(before.size()) + " (a batch does not insert or delete sections)");
    }
    // Sets make a path listed twice count once in the expected totals.
    std::vector<std::set<long>> deleted(before.size());
    std::vector<std::set<long>> inserted(before.size());
    for (const NSIndexPath& path : batch.deleted) {
        // Deleted paths are checked against the old counts, while inserted paths are checked
        // against the new counts further down.
        if (path.section < 0 || path.section >= static_cast<long>(before.size()) || path.item < 0 ||
            path.item >= before[static_cast<std::size_t>(path.section)]) {
            fail("deleting item " + std::to_string(path.item) + " of section " +
                 std::to_string(path.section) + ", which does not exist before the update");
        }
        deleted[static_cast<std::size_t>(path.section)].insert(path.item);
    }
    for (const NSIndexPath& path : batch.inserted) {
        if (path.section < 0 || path.section >= static_cast<long>(after.size()) || path.item < 0 ||
            path.item >= after[static_cast<std::size_t>(path.section)]) {
            fail("inserting item " + std::to_string(path.item) + " of section " +
                 std::to_string(path.section) + ", which does not exist after the update");
        }
        inserted[static_cast<std::size_t>(path.section)].insert(path.item);
    }
    // For each section, the new item of every old one, or -1 for a deleted one.
    std::vector<std::vector<long>> newItems(before.size());
    for (std::size_t section = 0; section < before.size(); ++section) {
        const long expected = before[section] - static_cast<long>(deleted[section].size()) +
                              static_cast<long>(inserted[section].size());
        if (after[section] != expected) {
            fail("section " + std::to_string(section) + " has " + describeCount(after[section]) +
                 " after the update, but " + describeCount(expected) + " are expected (" +
                 describeCount(before[section]) + " before, " +
                 std::to_string(deleted[section].size()) + " deleted, " +
                 std::to_string(inserted[section].size()) + " inserted)");
        }
        std::vector<long>& map = newItems[section];
        map.assign(static_cast<std::size_t>(before[section]), -1);
        long next = 0;
        // The map gives each surviving old item the next new index that is not an inserted one.
        // Example: 5 old items, item 1 deleted, items 0 and 3 inserted. The result is [1, -1, 2,
        // 4, 5], and 5 - 1 + 2 = 6 new items.
        for (long item = 0; item < before[section]; ++item) {
            if (deleted[section].contains(item)) {
                continue;
            }
            while (inserted[section].contains(next)) {
                ++next;
            }
            map[static_cast<std::size_t>(item)] = next++;
        }
    }
    return newItems;
}

void UICollectionView::finishBatch(Batch batch) {
    std::vector<long> after;
    if (dataSource_) {
        // Negative counts from the data source are read as zero, both here and per section below.
        const long sections = std::max(0L, dataSource_->numberOfSectionsInCollectionView(this));
        for (long section = 0; section < sections; ++section) {
            after.push_back(
                std::max(0L, dataSource_->collectionViewNumberOfItemsInSection(this, section)));
        }
    }
    const auto newItems = checkBatch(batch, after);
    auto moved = [&newItems](const NSIndexPath& path) -> std::optional<NSIndexPath> {
        const long item =
            newItems[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.item)];
        return item < 0 ? std::nullopt : std::optional<NSIndexPath>({path.section, item});
    };

    std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> carried;
    std::vector<std::shared_ptr<UICollectionViewCell>> leaving;
    // Each visible cell either follows its item to the new path or, if the item was deleted, joins
    // the leaving cells. cells_ is left holding empty pointers until it is cleared below.
    for (auto& [path, cell] : cells_) {
        if (const auto target = moved(path)) {
            carried.emplace(*target, std::move(cell));
        } else {
            leaving.push_back(std::move(cell));
        }
    }
    std::set<NSIndexPath> selected;
    for (const NSIndexPath& path : selected_) {
        if (const auto target = moved(path)) {
            selected.insert(*target);
        }
    }
    selected_ = std::move(selected);
    // The highlighted path may now name another item, so the highlight is dropped rather than
    // moved.
    unhighlight();
    cells_.clear();
    itemCounts_ = std::move(after);

    // An update asks the layout again, sizes included, even when no item changed.
    layout_->invalidateLayout();
    prepareLayoutIfNeeded();

    const std::set<NSIndexPath> inserted(batch.inserted.begin(), batch.inserted.end());
    std::vector<std::pair<UICollectionViewCell*, UICollectionViewLayoutAttributes>> moving;
    std::vector<std::pair<UICollectionViewCell*, CGFloat>> appearing;
    // The layout has just been prepared with the new counts, so these attributes give the new
    // positions inside the prepared area.
    for (const auto& element : layout_->layoutAttributesForElementsInRect(preparedRect())) {
        const NSIndexPath& path = element.indexPath();
        // Only cells are wanted here. Paths already filled and paths outside the new counts are
        // skipped.
        if (element.representedElementCategory() != UICollectionElementCategoryCell ||
            cells_.contains(path) || path.item < 0 ||
            path.item >= numberOfItemsInSection(path.section)) {
            continue;
        }
        // A carried cell keeps its old frame for now. Its new attributes are applied inside the
        // animation block, so the cell slides to its new place.
        if (auto found = carried.find(path); found != carried.end()) {
            moving.emplace_back(found->second.get(), element);
            cells_.emplace(path, std::move(found->second));
            carried.erase(found);
            continue;
        }
        // Items that had no cell before the batch get one here. Only inserted items fade in;
        // others, such as items shifted into the prepared area, appear at once.
        auto cell = makeCell(path, element);
        if (!cell) {
            continue;
        }
        if (inserted.contains(path)) {
            // The cell starts at alpha 0 outside any animation, then fades in to the alpha the
            // layout gives it.
            UIView::performWithoutAnimation([&] { cell->setAlpha(0); });
            appearing.emplace_back(cell.get(), element.alpha());
        }
        cells_.emplace(path, std::move(cell));
    }
    // Cells whose items moved out of the prepared area are not needed any more.
    for (const auto& [path, cell] : carried) {
        recycle(cell);
    }
    // Deleted items' cells stay in the view tree so they can fade out. They are only pooled in the
    // completion.
    leavingCells_.insert(leavingCells_.end(), leaving.begin(), leaving.end());

    // A weak reference lets the collection view be destroyed while the animation runs. In that
    // case only the caller's completions are run.
    const std::weak_ptr<NSObject> weakSelf = weak_from_this();
    UIView::animateWithDurationAnimationsCompletion(
        kBatchAnimationDuration,
        [&] {
            for (const auto& [cell, attributes] : moving) {
                cell->applyLayoutAttributes(attributes);
            }
            for (const auto& [cell, alpha] : appearing) {
                cell->setAlpha(alpha);
            }
            for (const auto& cell : leaving) {
                cell->setAlpha(0);
            }
        },
        [weakSelf, leaving, completions = std::move(batch.completions)](bool finished) {
            if (const auto alive = weakSelf.lock()) {
                auto& self = static_cast<UICollectionView&>(*alive);
                for (const auto& cell : leaving) {
                    // A reload in the meantime has pooled the cell already.
                    const auto found =
                        std::find(self.leavingCells_.begin(), self.leavingCells_.end(), cell);
                    // The cell is pooled only if it is still listed in leavingCells_, so a cell
                    // that was already pooled is never pooled a second time.
                    if (found != self.leavingCells_.end()) {
                        self.leavingCells_.erase(found);
                        self.recycle(cell);
                    }
                }
            }
            // These run whether or not the collection view still exists, and receive the finished
            // flag the animation reports.
            for (const auto& run : completions) {
                run(finished);
            }
        });
}
