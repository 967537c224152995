// Cost of saving the keyboard's store: the catalogue (12 sections, about 1,000 short
// symbol strings), the 100-entry history and a few small keys, written after one small
// change, as the keyboard does after each tap.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "foundation/NSUserDefaults.h"

namespace {

// UTF-8 of one code point.
std::string utf8(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// Twelve sections of symbols taken from blocks like the catalogue's (arrows, mathematical
// operators, technical signs, box drawing, shapes, dingbats, game pieces beyond the
// Basic Multilingual Plane...), every third one with the text-style selector U+FE0E.
PlistValue catalogue() {
    const char32_t sectionStarts[12] = {0x2190, 0x2200, 0x2300, 0x2500,  0x25A0,  0x2600,
                                        0x2700, 0x2900, 0x2A00, 0x1F000, 0x1F0A0, 0x1F300};
    constexpr int kPerSection = 84;  // 12 x 84 = 1,008 strings
    PlistValue::Array sections;
    for (const char32_t start : sectionStarts) {
        PlistValue::Array section;
        for (int i = 0; i < kPerSection; ++i) {
            std::string symbol = utf8(start + static_cast<char32_t>(i));
            if (i % 3 == 0) {
                symbol += utf8(0xFE0E);
            }
            section.emplace_back(std::move(symbol));
        }
        sections.emplace_back(std::move(section));
    }
    return sections;
}

PlistValue recentCharacters(int count) {
    PlistValue::Array list;
    for (int i = 0; i < count; ++i) {
        list.emplace_back(utf8(0x2190 + static_cast<char32_t>(i * 7 % 700)) +
                          (i % 2 ? utf8(0xFE0E) : ""));
    }
    return list;
}

class KeyboardStore {
public:
    KeyboardStore() {
        std::string pattern = std::filesystem::temp_directory_path() / "NSUserDefaultsBench-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            folder_ = pattern;
        }
    }
    ~KeyboardStore() {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    bool ready() const { return !folder_.empty(); }
    std::string path() const { return folder_ + "/defaults.plist"; }

    static void fill(NSUserDefaults& store) {
        PlistValue::Array titles;
        PlistValue::Array lookup;
        for (int i = 0; i < 11; ++i) {
            titles.emplace_back(utf8(0x2190 + static_cast<char32_t>(i)));
            lookup.emplace_back(i);
        }
        store.setObjectForKey(catalogue(), "masterCharacterArray");
        store.setObjectForKey(titles, "sectionTitlesArray");
        store.setObjectForKey(lookup, "sectionIndexLookupArray");
        store.setObjectForKey(recentCharacters(100), "historyCharacterArray");
        store.setObjectForKey(recentCharacters(20), "favoritesCharacterArray");
        store.setObjectForKey("HISTORY", "lastKeyboardState");
        store.setObjectForKey(3, "lastVisibleSection");
        store.setObjectForKey(0, "lastVisibleItem");
    }

private:
    std::string folder_;
};

// Writes a keyboard-sized store into the folder; false, with the benchmark told why, when
// there is no folder or the first write fails.
bool writeKeyboardStore(benchmark::State& state, const KeyboardStore& files) {
    if (!files.ready()) {
        state.SkipWithError("no temporary folder");
        return false;
    }
    NSUserDefaults store(files.path());
    KeyboardStore::fill(store);
    store.synchronize();
    if (!store.flush()) {
        state.SkipWithError("the first synchronize failed");
        return false;
    }
    return true;
}

void BM_SynchronizeKeyboardSizedStore(benchmark::State& state) {
    KeyboardStore files;
    if (!writeKeyboardStore(state, files)) {
        return;
    }
    NSUserDefaults store(files.path());
    long long item = 0;
    for (auto _ : state) {
        store.setObjectForKey(++item, "lastVisibleItem");
        // The whole write, not only its hand-over to the writer thread.
        store.synchronize();
        if (!store.flush()) {
            state.SkipWithError("synchronize failed");
            break;
        }
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(files.path()));
}
BENCHMARK(BM_SynchronizeKeyboardSizedStore)->Unit(benchmark::kMillisecond);

void BM_LoadKeyboardSizedStore(benchmark::State& state) {
    KeyboardStore files;
    if (!writeKeyboardStore(state, files)) {
        return;
    }
    for (auto _ : state) {
        NSUserDefaults store(files.path());
        benchmark::DoNotOptimize(store.dictionaryRepresentation().size());
    }
}
BENCHMARK(BM_LoadKeyboardSizedStore)->Unit(benchmark::kMillisecond);

}  // namespace
