#include "TemporaryStore.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace {

// The folder of the temporary store while one exists, for the end by a signal, which
// happens on the signal watcher's thread.
struct TemporaryFolder {
    std::mutex mutex;
    std::string path;
};

TemporaryFolder& temporaryFolder() {
    // Never destroyed: a signal may come while the process exits.
    static auto* const folder = new TemporaryFolder();
    return *folder;
}

}  // namespace

TemporaryStore::TemporaryStore() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/glyphboard-XXXXXX";
    if (::mkdtemp(pattern.data())) {
        valid_ = true;
        storePath_ = pattern + "/defaults.plist";
        const std::lock_guard lock(temporaryFolder().mutex);
        temporaryFolder().path = pattern;
    }
}

TemporaryStore::~TemporaryStore() {
    removeForSignal();
}

void TemporaryStore::removeForSignal() {
    TemporaryFolder& folder = temporaryFolder();
    const std::lock_guard lock(folder.mutex);
    if (!folder.path.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder.path, error);
        folder.path.clear();
    }
}
