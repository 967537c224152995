#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "render/TextLayoutEngine.h"
#include "uikit/NSAttributedString.h"
#include "uikit/UIFont.h"

namespace {

constexpr CGFloat kKeyFontSize = 22;

std::string utf8(char32_t codePoint) {
    std::string text;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

// About a thousand one-symbol keys from the blocks the keyboard draws from: currency,
// letterlike signs, arrows, operators, enclosed numbers, geometric shapes, symbols, dingbats.
const std::vector<std::string>& symbolKeys() {
    static const std::vector<std::string> keys = [] {
        const std::pair<char32_t, char32_t> blocks[] = {
            {0x20A0, 0x20BF}, {0x2100, 0x214F}, {0x2190, 0x21FF}, {0x2200, 0x22FF},
            {0x2460, 0x24FF}, {0x25A0, 0x25FF}, {0x2600, 0x26FF}, {0x2700, 0x27BF},
        };
        std::vector<std::string> result;
        for (const auto& [first, last] : blocks) {
            for (char32_t codePoint = first; codePoint <= last; ++codePoint) {
                result.push_back(utf8(codePoint));
            }
        }
        return result;
    }();
    return keys;
}

void measureAll(const TextLayoutEngine& engine, const UIFont& font) {
    for (const std::string& key : symbolKeys()) {
        benchmark::DoNotOptimize(engine.measure(key, font.fontDescription(), std::nullopt));
    }
}

// Every key laid out and shaped anew: the first layout pass after start.
void BM_MeasureSymbolsUncached(benchmark::State& state) {
    TextLayoutEngine engine;
    const auto font = UIFont::systemFontOfSize(kKeyFontSize);
    measureAll(engine, *font);  // loads the fonts once, as the running keyboard has them
    for (auto _ : state) {
        state.PauseTiming();
        engine.clearCache();
        state.ResumeTiming();
        measureAll(engine, *font);
    }
    state.SetItemsProcessed(state.iterations() * symbolKeys().size());
}
BENCHMARK(BM_MeasureSymbolsUncached)->Unit(benchmark::kMillisecond);

// Every key found in the cache: each later layout pass of the grid.
void BM_MeasureSymbolsCached(benchmark::State& state) {
    TextLayoutEngine engine;
    const auto font = UIFont::systemFontOfSize(kKeyFontSize);
    measureAll(engine, *font);
    for (auto _ : state) {
        measureAll(engine, *font);
    }
    state.SetItemsProcessed(state.iterations() * symbolKeys().size());
}
BENCHMARK(BM_MeasureSymbolsCached)->Unit(benchmark::kMicrosecond);

// The keyboard's own path for a key width: a new font and attributed string for each key,
// measured by the shared, warm engine.
void BM_AttributedStringWidthsCached(benchmark::State& state) {
    for (const std::string& key : symbolKeys()) {
        NSAttributedString(key, {UIFont::systemFontOfSize(kKeyFontSize)}).size();
    }
    for (auto _ : state) {
        for (const std::string& key : symbolKeys()) {
            const NSAttributedString text(key, {UIFont::systemFontOfSize(kKeyFontSize)});
            benchmark::DoNotOptimize(text.size().width);
        }
    }
    state.SetItemsProcessed(state.iterations() * symbolKeys().size());
}
BENCHMARK(BM_AttributedStringWidthsCached)->Unit(benchmark::kMicrosecond);

}  // namespace
