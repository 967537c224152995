// Reads the bytes as the symbol search index and searches it as --search does: a damaged
// index may be refused or say that it is damaged, and must never be read outside its bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "unicodedata/SearchIndexFile.h"
#include "unicodedata/SymbolSearch.h"

namespace {

// The index is read from a file; one in memory, written again for each input.
const std::string& indexPath() {
    static const std::string path = [] {
        const int descriptor = ::memfd_create("fuzz-searchindex", 0);
        return "/proc/self/fd/" + std::to_string(descriptor);
    }();
    return path;
}

void writeIndex(const std::uint8_t* data, std::size_t size) {
    const int descriptor = std::stoi(indexPath().substr(std::string("/proc/self/fd/").size()));
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, data, size, 0) < 0) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeIndex(data, size);
    std::string error;
    const auto index = SearchIndexFile::open(indexPath(), error);
    if (!index) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    try {
        SymbolSearch search(index, {"de_CH", "fr"});
        search.setPreferred({"→", "★"});
        for (const char* query : {"a", "fl", "flèche", "U+2192", "→", "strich", "2192"}) {
            search.find(query, 20);
        }
    } catch (const SearchIndexDamage& damage) {
        if (std::string(damage.what()).find('\n') != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
