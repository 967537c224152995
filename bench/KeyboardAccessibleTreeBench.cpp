// The tree of accessible objects that the program builds before each wait of its frame loop
// while an accessibility bus runs: built again with nothing moved, and after each step of a
// scroll through the catalogue, keys coming into view named for the first time. The names
// are the Unicode names (no search index), as the bus side is measured with a real bus by
// bench/startup.
#include <benchmark/benchmark.h>

#include <optional>

#include "BenchHostSession.h"
#include "program/accessibility/KeyboardAccessibleTree.h"
#include "uikit/UICollectionView.h"

namespace {

KeySpokenName unicodeNames() {
    return KeySpokenName([](const std::string&) { return std::nullopt; });
}

void BM_AccessibleTreeUnchanged(benchmark::State& state) {
    BenchHostSession host(2);
    if (!host.ready()) {
        state.SkipWithError(host.reason().c_str());
        return;
    }
    KeyboardAccessibleTree tree(host.session(), unicodeNames());
    benchmark::DoNotOptimize(tree.tree());
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.tree());
    }
}
BENCHMARK(BM_AccessibleTreeUnchanged)->Unit(benchmark::kMicrosecond);

void BM_AccessibleTreeScrollingThroughCatalogue(benchmark::State& state) {
    BenchHostSession host(2);
    if (!host.ready()) {
        state.SkipWithError(host.reason().c_str());
        return;
    }
    KeyboardAccessibleTree tree(host.session(), unicodeNames());
    UICollectionView& grid = *host.keyboard().characterCollectionView();
    const CGFloat end = grid.maximumContentOffset().y;
    constexpr CGFloat kStep = 40;
    for (auto _ : state) {
        const CGFloat y = grid.contentOffset().y;
        grid.setContentOffset({0, y + kStep > end ? 0 : y + kStep});
        grid.layoutIfNeeded();
        benchmark::DoNotOptimize(tree.tree());
    }
}
BENCHMARK(BM_AccessibleTreeScrollingThroughCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace
