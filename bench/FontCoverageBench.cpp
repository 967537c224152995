#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "keyboard/CharacterCatalogue.h"
#include "render/TextLayoutEngine.h"
#include "uikit/UIFont.h"
#include "unicodedata/TextPresentation.h"

namespace {

std::vector<std::string> catalogueKeys() {
    std::vector<std::string> keys;
    for (const auto& section : CharacterCatalogue::fixedSections()) {
        keys.insert(keys.end(), section.begin(), section.end());
    }
    return keys;
}

// What the start-up thread adds to its work: the coverage of the key font's family list
// (fontconfig sorting every font it knows) and an answer for each catalogue key.
void BM_CanDrawEveryCatalogueKeyOnAFreshEngine(benchmark::State& state) {
    const std::vector<std::string> keys = catalogueKeys();
    const FontDescription font = UIFont::systemFontOfSize(22)->fontDescription();
    for (auto _ : state) {
        TextLayoutEngine engine;
        for (const std::string& key : keys) {
            benchmark::DoNotOptimize(engine.canDraw(key, font));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
}
BENCHMARK(BM_CanDrawEveryCatalogueKeyOnAFreshEngine)->Unit(benchmark::kMillisecond);

// What every layout adds: the text style of its text.
void BM_TextStyleOfEveryCatalogueKey(benchmark::State& state) {
    const std::vector<std::string> keys = catalogueKeys();
    for (auto _ : state) {
        for (const std::string& key : keys) {
            benchmark::DoNotOptimize(TextPresentation::textStyle(key));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
}
BENCHMARK(BM_TextStyleOfEveryCatalogueKey)->Unit(benchmark::kMicrosecond);

}  // namespace
