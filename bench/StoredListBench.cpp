// Cost of a store whose favourites are far past what the keyboard shows (a damaged or
// hand-made one of 300,000), and of adding a favourite when the list is nearly full: the
// load reads the whole file but keeps the first entries only, and the add writes a list of
// the bound's length.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardListEditor.h"

namespace {

class StoreFolder {
public:
    StoreFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "StoredListBench-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            folder_ = pattern;
        }
    }
    ~StoreFolder() {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    bool ready() const { return !folder_.empty(); }
    std::string path() const { return folder_ + "/defaults.plist"; }

private:
    std::string folder_;
};

// Sends standard error nowhere while it lives: the line that tells a cut list would be
// printed at each load.
class QuietErrors {
public:
    QuietErrors() : saved_(::dup(STDERR_FILENO)) {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere >= 0) {
            ::dup2(nowhere, STDERR_FILENO);
            ::close(nowhere);
        }
    }
    ~QuietErrors() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int saved_;
};

// A store of COUNT distinct favourites of two CJK characters each; false, with the
// benchmark told why, when it could not be written.
bool writeFavorites(benchmark::State& state, const StoreFolder& folder, long count) {
    if (!folder.ready()) {
        state.SkipWithError("no temporary folder");
        return false;
    }
    PlistValue::Array list;
    for (long i = 0; i < count; ++i) {
        std::string entry;
        for (const long codePoint : {0x4E00 + i % 20000, 0x4E00 + i / 20000}) {
            entry += static_cast<char>(0xE0 | (codePoint >> 12));
            entry += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            entry += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        list.emplace_back(std::move(entry));
    }
    NSUserDefaults store(folder.path());
    store.setObjectForKey(PlistValue(std::move(list)), "favoritesCharacterArray");
    store.synchronize();
    if (!store.flush()) {
        state.SkipWithError("the store could not be written");
        return false;
    }
    return true;
}

void BM_LoadFavoritesPastTheirBound(benchmark::State& state) {
    StoreFolder folder;
    if (!writeFavorites(state, folder, state.range(0))) {
        return;
    }
    const QuietErrors quiet;
    for (auto _ : state) {
        NSUserDefaults store(folder.path());
        KeyboardListEditor lists(store);
        benchmark::DoNotOptimize(lists.favorites().size());
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(folder.path()));
}
BENCHMARK(BM_LoadFavoritesPastTheirBound)->Arg(2'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

void BM_AddFavoriteNearTheBound(benchmark::State& state) {
    StoreFolder folder;
    if (!writeFavorites(state, folder, 1'999)) {
        return;
    }
    NSUserDefaults store(folder.path());
    KeyboardListEditor lists(store);
    for (auto _ : state) {
        // Added last, then taken out again: the list stays one short of full.
        lists.addFavorite("\u2605");
        lists.deleteFavorite("\u2605");
        // The whole write, not only its hand-over to the writer thread.
        if (!store.flush()) {
            state.SkipWithError("the store could not be written");
            break;
        }
    }
}
BENCHMARK(BM_AddFavoriteNearTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
