/*
 * Times the flow layout on a 996-key grid shaped like the keyboard's: a full layout with cached or
 * freshly measured widths, the rectangle query of one scroll frame, and a scroll frame through the
 * collection view. KeyGrid serves as both data source and size delegate, and Grid wires it to a
 * layout and a 375 x 220 view and lays the view out once, so every benchmark starts from a grid
 * with a known content size.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "uikit/NSAttributedString.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UICollectionViewDataSource.h"
#include "uikit/UICollectionViewDelegateFlowLayout.h"
#include "uikit/UICollectionViewFlowLayout.h"
#include "uikit/UIFont.h"

namespace {

constexpr CGFloat kKeyFontSize = 22;
constexpr long kSections = 12;
constexpr long kItemsPerSection = 83;  // 996 keys, about the catalogue with punctuation

// Code points below 0x800 take two bytes and the rest three; the grid's start, 0x2190, gives E2 86
// 90.
std::string utf8(char32_t codePoint) {
    std::string text;
    if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

// The grid's keys: symbols in twelve sections, sized as the keyboard sizes them (the
// text's width plus 8, at least 32, 40 high), either measured every time or from widths
// measured once.
class KeyGrid : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    explicit KeyGrid(bool measures) : measures_(measures) {
        // Code points run on across sections, so the 996 keys are 0x2190 up to 0x2573, all
        // distinct.
        char32_t codePoint = 0x2190;
        for (long section = 0; section < kSections; ++section) {
            auto& keys = keys_.emplace_back();
            auto& widths = widths_.emplace_back();
            for (long item = 0; item < kItemsPerSection; ++item) {
                keys.push_back(utf8(codePoint++));
                // Each width is measured here once, so the cached path never touches text
                // measurement.
                widths.push_back(width(keys.back()));
            }
        }
    }

    long numberOfSectionsInCollectionView(UICollectionView*) override { return kSections; }
    long collectionViewNumberOfItemsInSection(UICollectionView*, long) override {
        return kItemsPerSection;
    }
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView* view, const NSIndexPath& path) override {
        return view->dequeueReusableCellWithReuseIdentifierForIndexPath("key", path);
    }
    CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*,
                                                      const NSIndexPath& path) override {
        const auto s = static_cast<std::size_t>(path.section);
        const auto i = static_cast<std::size_t>(path.item);
        // measures_ picks between measuring on every call and the stored width; both give the same
        // size.
        return {measures_ ? width(keys_[s][i]) : widths_[s][i], 40};
    }

private:
    static CGFloat width(const std::string& key) {
        const NSAttributedString text(key, {UIFont::systemFontOfSize(kKeyFontSize)});
        // The floor of 32 keeps narrow symbols tappable: text 20 wide gives 32, text 30 wide gives
        // 38.
        return std::max<CGFloat>(32, text.size().width + 8);
    }

    bool measures_;
    std::vector<std::vector<std::string>> keys_;
    std::vector<std::vector<CGFloat>> widths_;
};

struct Grid {
    explicit Grid(bool measures) : keys(measures) {
        layout->setMinimumInteritemSpacing(4);
        layout->setMinimumLineSpacing(4);
        layout->setSectionInset({8, 4, 8, 4});
        view->registerClassForCellWithReuseIdentifier<UICollectionViewCell>("key");
        // The view is handed the address of keys, so the destructor clears both pointers before
        // keys goes.
        view->setDataSource(&keys);
        view->setDelegate(&keys);
        // Laying out here gives the scroll benchmarks a content size and a maximum offset to read.
        view->layoutIfNeeded();
    }
    ~Grid() {
        view->setDataSource(nullptr);
        view->setDelegate(nullptr);
    }

    KeyGrid keys;
    // layout is declared before view, whose initializer uses it, so it already exists when view is
    // made.
    std::shared_ptr<UICollectionViewFlowLayout> layout =
        std::make_shared<UICollectionViewFlowLayout>();
    std::shared_ptr<UICollectionView> view =
        std::make_shared<UICollectionView>(CGRect{{0, 0}, {375, 220}}, layout);
};

void fullLayout(benchmark::State& state, bool measures) {
    Grid grid(measures);
    for (auto _ : state) {
        // Invalidating first makes prepareLayoutIfNeeded redo every item's size and position on
        // every iteration instead of returning at once.
        grid.layout->invalidateLayout();
        grid.layout->prepareLayoutIfNeeded();
        benchmark::DoNotOptimize(grid.layout->collectionViewContentSize());
    }
    // Counts keys laid out: 12 x 83 = 996 per iteration.
    state.SetItemsProcessed(state.iterations() * kSections * kItemsPerSection);
}

// Every size from widths measured once: the layout's own cost.
void BM_FlowLayoutFullLayout(benchmark::State& state) {
    fullLayout(state, false);
}
BENCHMARK(BM_FlowLayoutFullLayout)->Unit(benchmark::kMicrosecond);

// Every size measured from its text, as after a mode change (the text cache is warm).
void BM_FlowLayoutFullLayoutMeasuringText(benchmark::State& state) {
    fullLayout(state, true);
}
BENCHMARK(BM_FlowLayoutFullLayoutMeasuringText)->Unit(benchmark::kMicrosecond);

// One frame of scrolling: the attributes of a 375 x 220 rectangle at a few offsets.
void BM_FlowLayoutScrollFrameQuery(benchmark::State& state) {
    Grid grid(false);
    const CGFloat height = grid.layout->collectionViewContentSize().height;
    // height - 220 is the last full screen; the four offsets cycle so the queries do not repeat
    // one rectangle.
    const std::vector<CGFloat> offsets{0, height / 4, height / 2, height - 220};
    std::size_t next = 0;
    for (auto _ : state) {
        const CGRect rect{{0, offsets[next]}, {375, 220}};
        next = (next + 1) % offsets.size();
        benchmark::DoNotOptimize(grid.layout->layoutAttributesForElementsInRect(rect));
    }
}
BENCHMARK(BM_FlowLayoutScrollFrameQuery)->Unit(benchmark::kMicrosecond);

// One frame of scrolling through the collection view: the query, cells reused and
// placed.
void BM_CollectionViewScrollFrame(benchmark::State& state) {
    Grid grid(false);
    const CGFloat end = grid.view->maximumContentOffset().y;
    CGFloat y = 0;
    for (auto _ : state) {
        // Steps of 37 points wrap to the top once past the end: with an end of 500 it goes 0, 37,
        // ..., 481, then back to 0.
        y = y + 37 > end ? 0 : y + 37;
        grid.view->setContentOffset({0, y});
        grid.view->layoutIfNeeded();
    }
}
BENCHMARK(BM_CollectionViewScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
