#include <benchmark/benchmark.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "keyboard/CharacterCatalogue.h"
#include "unicodedata/SearchIndexFile.h"
#include "unicodedata/SymbolSearch.h"

namespace {

const char* const kIndex = GLYPHBOARD_SEARCH_INDEX;

std::shared_ptr<const SearchIndexFile> openIndex() {
    std::string error;
    auto index = SearchIndexFile::open(kIndex, error);
    if (!index) {
        throw std::runtime_error("cannot open " + std::string(kIndex) + ": " + error);
    }
    return index;
}

std::vector<std::string> catalogueKeys() {
    std::vector<std::string> keys;
    for (const auto& section : CharacterCatalogue::fixedSections()) {
        keys.insert(keys.end(), section.begin(), section.end());
    }
    return keys;
}

// The resident set of the process, in kibibytes.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// The resident part of the index's mapping, in kibibytes.
long mappedKiB() {
    std::ifstream maps("/proc/self/smaps");
    bool inIndex = false;
    long total = 0;
    for (std::string line; std::getline(maps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find(' ') < line.find(':') + 20 && line.find('-') < 17) {
            inIndex = line.find("SymbolSearch.index") != std::string::npos;
        } else if (inIndex && line.rfind("Rss:", 0) == 0) {
            total += std::stol(line.substr(4));
        }
    }
    return total;
}

// 20,800 characters: words of eight letters.
const std::string& longQuery() {
    static const std::string query = [] {
        std::string text;
        while (text.size() < 20'800) {
            text += "abcdefgh ";
        }
        return text.substr(0, 20'800);
    }();
    return query;
}
const char* const kLongQuery = longQuery().c_str();

// The last two are the costliest the search takes: sixteen words of one letter, each a
// prefix of many names, and a query of 20,800 characters, cut to its first 128.
const char* const kQueries[] = {"a",       "arrow", "flèche", "almost equal",
                                "U+2192",  "cjk",   "zzzz",   "a b c d e f g h i l m n o p r s",
                                kLongQuery};

}  // namespace

// Mapping the index and checking its header and sections, then the search of a French
// person with the keyboard's keys first: what the first search waits for before it starts.
void BM_SymbolSearchOpen(benchmark::State& state) {
    const std::vector<std::string> keys = catalogueKeys();
    for (auto _ : state) {
        SymbolSearch search(openIndex(), {"fr_FR"});
        search.setPreferred(keys);
        benchmark::DoNotOptimize(search);
    }
}
BENCHMARK(BM_SymbolSearchOpen)->Unit(benchmark::kMillisecond);

// One query over all of Unicode, in French and English, the first 20 results named.
void BM_SymbolSearchQuery(benchmark::State& state) {
    const char* query = kQueries[state.range(0)];
    SymbolSearch search(openIndex(), {"fr_FR"});
    search.setPreferred(catalogueKeys());
    std::size_t found = 0;
    for (auto _ : state) {
        found = search.find(query, 20).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string(query).substr(0, 40) + ": " + std::to_string(found) + " shown");
}
BENCHMARK(BM_SymbolSearchQuery)
    ->DenseRange(0, std::size(kQueries) - 1)
    ->Unit(benchmark::kMicrosecond);

// What the index adds to the resident set: nothing until it is opened, and then what every
// query of the table touches of it (the file's pages, and the search's own tables).
void BM_SymbolSearchResidentSet(benchmark::State& state) {
    for (auto _ : state) {
        const long before = residentKiB();
        auto search =
            std::make_unique<SymbolSearch>(openIndex(), std::vector<std::string>{"fr_FR"});
        const long opened = residentKiB();
        const long mappedOpen = mappedKiB();
        for (const char* query : kQueries) {
            benchmark::DoNotOptimize(search->find(query, 20));
        }
        const long searched = residentKiB();
        state.counters["mapped_opened_KiB"] = static_cast<double>(mappedOpen);
        state.counters["mapped_searched_KiB"] = static_cast<double>(mappedKiB());
        state.counters["opened_KiB"] = static_cast<double>(opened - before);
        state.counters["searched_KiB"] = static_cast<double>(searched - before);
    }
}
BENCHMARK(BM_SymbolSearchResidentSet)->Iterations(1)->Unit(benchmark::kMillisecond);
