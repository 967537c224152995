/*
 * Shared fixtures for collection view tests: a counting cell, a model that serves and sizes cells,
 * and a harness that assembles them on screen. ItemModel holds integer ids per section and answers
 * the view's data source and flow layout delegate calls. It dequeues cells under the "item"
 * identifier and stamps each with its id. CollectionViewHarness registers ItemCell under that
 * identifier, wires the model in as both data source and delegate, and lays the window out once,
 * so cells already exist when construction returns.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UICollectionViewDataSource.h"
#include "uikit/UICollectionViewDelegateFlowLayout.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIWindow.h"

// A cell that remembers which item it was last configured for and how often it was
// reused, and passes its touches on after counting them, as keyboard cells do.
class ItemCell : public UICollectionViewCell {
public:
    // Counts every ItemCell constructed; each harness resets it, so a test sees only the cells its
    // own view created.
    static inline int made = 0;
    ItemCell() { ++made; }

    // The base runs first, then the cell is marked unconfigured, so a reused cell that the model
    // never reconfigures still shows -1.
    void prepareForReuse() override {
        UICollectionViewCell::prepareForReuse();
        ++reuses;
        shownItem = -1;
    }
    // Counted before forwarding, so the touch still gets the base class handling after being
    // recorded.
    void touchesEndedWithEvent(const UITouchSet& touches, UIEvent* event) override {
        ++touchesEnded;
        UICollectionViewCell::touchesEndedWithEvent(touches, event);
    }

    // -1 until the model configures the cell, and again after each reuse.
    int shownItem = -1;
    int reuses = 0;
    int touchesEnded = 0;
};

// A model of item ids per section that serves a collection view and sizes its items.
class ItemModel : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    long numberOfSectionsInCollectionView(UICollectionView*) override {
        return static_cast<long>(sections.size());
    }
    long collectionViewNumberOfItemsInSection(UICollectionView*, long section) override {
        // No bounds check: section must be below sections.size().
        return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView* view, const NSIndexPath& path) override {
        // The cast relies on "item" being registered with ItemCell, which the harness does before
        // the view is shown.
        auto cell = std::static_pointer_cast<ItemCell>(
            view->dequeueReusableCellWithReuseIdentifierForIndexPath("item", path));
        cell->shownItem = item(path);
        ++configured;
        return cell;
    }
    CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*,
                                                      const NSIndexPath& path) override {
        // Counts every query, including those answered from the per-path map.
        ++sizeQueries;
        // A size stored for this exact path wins; any other path gets itemSize (50 by 40 unless
        // changed).
        if (const auto custom = sizes.find(path); custom != sizes.end()) {
            return custom->second;
        }
        return itemSize;
    }
    void collectionViewDidSelectItemAtIndexPath(UICollectionView*,
                                                const NSIndexPath& path) override {
        selections.push_back(path);
    }

    // Unchecked indexing: the path must name an existing section and item.
    int item(const NSIndexPath& path) const {
        return sections[static_cast<std::size_t>(path.section)]
                       [static_cast<std::size_t>(path.item)];
    }
    // Sections of consecutive ids starting at 0.
    static std::vector<std::vector<int>> numbered(std::vector<int> counts) {
        std::vector<std::vector<int>> result;
        int next = 0;
        for (int count : counts) {
            auto& section = result.emplace_back();
            for (int i = 0; i < count; ++i) {
                section.push_back(next++);
            }
        }
        return result;
    }

    std::vector<std::vector<int>> sections;
    CGSize itemSize{50, 40};
    std::map<NSIndexPath, CGSize> sizes;
    int sizeQueries = 0;
    int configured = 0;
    std::vector<NSIndexPath> selections;
};

// A window showing a collection view with a flow layout (spacing 10, no insets) over an
// ItemModel.
class CollectionViewHarness {
public:
    // The run loop reset and counter reset come first, so cells built by the first layout below
    // are counted for this harness.
    explicit CollectionViewHarness(std::vector<std::vector<int>> sections,
                                   CGRect frame = {{0, 0}, {300, 200}}) {
        NSRunLoop::resetMainRunLoop();
        ItemCell::made = 0;
        model.sections = std::move(sections);
        // Spacing goes on the layout before the view is created with it, so the first layout pass
        // already uses it.
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        view = std::make_shared<UICollectionView>(frame, layout);
        window->makeKeyAndVisible();
        view->registerClassForCellWithReuseIdentifier<ItemCell>("item");
        // Data source and delegate are set before the view joins the window and is laid out, so
        // that pass asks the model for counts, sizes and cells.
        view->setDataSource(&model);
        view->setDelegate(&model);
        window->addSubview(view);
        window->layoutIfNeeded();
    }
    // The view stores a raw pointer to model; clearing it stops any other shared owner of the view
    // from reaching the model after the harness is gone.
    ~CollectionViewHarness() {
        view->setDataSource(nullptr);
        view->setDelegate(nullptr);
    }

    // Takes item before section, while the index path braces take section first.
    std::shared_ptr<ItemCell> cell(long item, long section = 0) const {
        return std::static_pointer_cast<ItemCell>(view->cellForItemAtIndexPath({section, item}));
    }
    // Cells in the view tree, fading ones included.
    std::size_t cellViews() const {
        std::size_t count = 0;
        for (const auto& subview : view->subviews()) {
            count += dynamic_cast<UICollectionViewCell*>(subview.get()) != nullptr;
        }
        return count;
    }

    ItemModel model;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{{0, 0}, {320, 480}});
    std::shared_ptr<UICollectionViewFlowLayout> layout =
        std::make_shared<UICollectionViewFlowLayout>();
    std::shared_ptr<UICollectionView> view;
};
