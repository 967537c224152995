#include "foundation/StoreFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/AtomicFileWriter.h"
#include "foundation/CorruptFileMover.h"
#include "foundation/ErrorText.h"
#include "foundation/FileLock.h"
#include "foundation/Localization.h"
#include "foundation/PlistCoder.h"
#include "foundation/PlistFile.h"
#include "foundation/StoredListMerge.h"

namespace {

// Characters a line shows at most; paths and stored text in it are quoted and bounded on
// their own, and the line as a whole is escaped too, so that no part of it reaches the
// terminal raw.
constexpr std::size_t kLongestLine = 4096;

void tell(const std::string& line) {
    std::fprintf(stderr, "NSUserDefaults: %s\n", ErrorText::escaped(line, kLongestLine).c_str());
}

// Why the file cannot be opened to be read (when it exists), or none. Such a file is not
// known to be damaged, so it must be neither moved aside nor replaced.
std::optional<std::string> unopenable(const std::string& path, FileOperations& operations) {
    const int fd = operations.openForReading(path);
    if (fd >= 0) {
        operations.close(fd);
        return std::nullopt;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return std::nullopt;
    }
    return std::string(std::strerror(errno));
}

bool isStringList(const PlistValue& value) {
    const PlistValue::Array* array = value.asArray();
    return array && std::all_of(array->begin(), array->end(),
                                [](const PlistValue& entry) { return entry.isString(); });
}

}  // namespace

StoreFile::StoreFile(std::string path, std::shared_ptr<FileOperations> operations,
                     PlistValue::Dictionary loaded)
    : givenPath_(std::move(path)),
      path_(AtomicFileWriter::resolvedTarget(givenPath_)),
      operations_(std::move(operations)),
      known_(std::move(loaded)) {
    for (const auto& [key, value] : known_) {
        if (isStringList(value)) {
            own_.emplace(key, value);
        }
    }
}

std::optional<std::string> StoreFile::unusablePath(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return S_ISDIR(status.st_mode) ? tr("it is a folder, not a file")
                                   : tr("it is a special file, not a regular file");
}

void StoreFile::addChanges(StoreChanges changes) {
    for (auto& [key, value] : changes) {
        pending_.insert_or_assign(key, std::move(value));
    }
}

void StoreFile::mergeAsList(const std::string& key) {
    const std::lock_guard lock(listKeysMutex_);
    listKeys_.insert(key);
}

std::optional<PlistValue::Dictionary> StoreFile::takeWritten() {
    // After a failure the file lacks changes that memory holds; memory stays as it is.
    if (lastSaveFailed_) {
        return std::nullopt;
    }
    return std::exchange(written_, std::nullopt);
}

bool StoreFile::save() {
    // Where a link leads may have changed since the last save.
    path_ = AtomicFileWriter::resolvedTarget(givenPath_);
    std::string error;
    // Something other than a regular file is refused by saveUnderLock without being opened.
    if (auto reason = unusablePath(path_) ? std::nullopt : unopenable(path_, *operations_)) {
        error = Localization::format(tr("%1 cannot be read (%2) and is left as it is"),
                                     {ErrorText::quoted(path_), *reason});
    }
    if (!error.empty() || !saveUnderLock(&error)) {
        lastSaveFailed_ = true;
        reportFailure(Localization::format(tr("could not save %1: %2"),
                                           {ErrorText::quoted(givenPath_), error}));
        return false;
    }
    lastSaveFailed_ = false;
    reportedFailure_.reset();
    return true;
}

bool StoreFile::saveUnderLock(std::string* error) {
    if (auto unusable = unusablePath(path_)) {
        *error = *unusable;
        return false;
    }
    if (!AtomicFileWriter::createFolder(AtomicFileWriter::folderOf(path_), error)) {
        return false;
    }
    auto lock = FileLock::acquire(lockPath(), error, *operations_);
    if (!lock) {
        return false;
    }
    // Looked at again under the lock: something else may have taken the name since.
    if (auto unusable = unusablePath(path_)) {
        *error = *unusable;
        return false;
    }
    PlistFileContents contents =
        PlistFile::readDictionary(path_, PlistCoder::Unrepresented::KeepOpaque);
    PlistValue::Dictionary merged;
    if (contents.status == PlistFileContents::Status::Unreadable) {
        // The bad file is kept aside, never overwritten, and what this store last knew of
        // it is the best copy left.
        std::string moveError;
        const auto aside = CorruptFileMover::moveAside(path_, &moveError);
        if (!aside) {
            *error = Localization::format(tr("%1 could not be read (%2) nor moved aside (%3)"),
                                          {path_, contents.reason, moveError});
            return false;
        }
        tell(Localization::format(
            tr("%1 could not be read (%2); moved it aside to %3; saving the values in memory"),
            {path_, contents.reason, *aside}));
        // All of it counts as changed from here on, so that a write that fails now still
        // saves all of it at the next attempt, when there is no file to merge with.
        for (const auto& [key, value] : known_) {
            pending_.try_emplace(key, value);
        }
    } else {
        merged = std::move(contents.dictionary);
    }
    for (const auto& [key, value] : pending_) {
        if (value) {
            merged.insert_or_assign(key, valueToWrite(key, *value, merged));
        } else {
            merged.erase(key);
        }
    }
    const std::string bytes = PlistCoder::encodeXML(merged);
    // A file the next load would set aside unread must not replace one it reads.
    if (bytes.size() > PlistFile::kLargestFile) {
        *error = Localization::format(
            tr("the store would take %1 bytes, more than the %2 a store file may have"),
            {std::to_string(bytes.size()), std::to_string(PlistFile::kLargestFile)});
        return false;
    }
    if (!AtomicFileWriter::write(path_, bytes, 0600, error, *operations_)) {
        return false;
    }
    for (const auto& [key, value] : pending_) {
        if (value && isStringList(*value)) {
            own_.insert_or_assign(key, *value);
        } else {
            own_.erase(key);
        }
    }
    known_ = merged;
    written_ = std::move(merged);
    pending_.clear();
    return true;
}

PlistValue StoreFile::valueToWrite(const std::string& key, const PlistValue& mine,
                                   const PlistValue::Dictionary& file) const {
    {
        const std::lock_guard lock(listKeysMutex_);
        if (!listKeys_.contains(key)) {
            return mine;
        }
    }
    const auto theirs = file.find(key);
    if (theirs == file.end()) {
        return mine;
    }
    const auto base = own_.find(key);
    auto merged = StoredListMerge::merge(
        base == own_.end() ? std::nullopt : std::optional<PlistValue>(base->second), mine,
        theirs->second);
    return merged ? std::move(*merged) : mine;
}

void StoreFile::reportFailure(const std::string& message) {
    if (reportedFailure_ == message) {
        return;
    }
    tell(message);
    reportedFailure_ = message;
}
