#include "foundation/NSUserDefaults.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/AtomicFileWriter.h"
#include "foundation/CorruptFileMover.h"
#include "foundation/ErrorText.h"
#include "foundation/FileLock.h"
#include "foundation/Localization.h"
#include "foundation/PlistCoder.h"
#include "foundation/PlistFile.h"
#include "foundation/StoreValueCheck.h"
#include "foundation/StoreWriter.h"

namespace {

std::unique_ptr<NSUserDefaults>& standardStore() {
    static std::unique_ptr<NSUserDefaults> store;
    return store;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return ".";
}

// Characters a line shows at most; paths and keys in it are quoted and bounded on their
// own, and the line as a whole is escaped too, so that no part of it reaches the terminal
// raw.
constexpr std::size_t kLongestLine = 4096;
// Characters of a key that a message shows.
constexpr std::size_t kLongestKey = 80;

void tell(const std::string& line) {
    std::fprintf(stderr, "NSUserDefaults: %s\n", ErrorText::escaped(line, kLongestLine).c_str());
}

std::string quoted(const std::string& text) {
    return ErrorText::quoted(text);
}

}  // namespace

NSUserDefaults::NSUserDefaults(std::string path, std::shared_ptr<FileOperations> operations)
    : path_(std::move(path)), operations_(std::move(operations)) {
    // This process's own writes to the file come first, as they would from another process.
    StoreWriter::shared().flush();
    load();
    file_ = std::make_shared<StoreFile>(path_, operations_, values_);
}

NSUserDefaults::~NSUserDefaults() {
    StoreWriter::shared().flush();
}

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    auto& store = standardStore();
    if (!store) {
        store = std::make_unique<NSUserDefaults>(defaultStorePath());
    }
    return *store;
}

void NSUserDefaults::setStandardUserDefaultsPath(std::string path,
                                                 std::shared_ptr<FileOperations> operations) {
    // The previous store goes first, with its pending writes, so that a store on the same
    // file loads what it saved.
    standardStore().reset();
    standardStore() = std::make_unique<NSUserDefaults>(std::move(path), std::move(operations));
}

std::string NSUserDefaults::defaultStorePath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    const std::string base =
        configHome && configHome[0] == '/' ? configHome : homeFolder() + "/.config";
    return base + "/glyphboard/defaults.plist";
}

void NSUserDefaults::waitForPendingWrites() {
    StoreWriter::shared().flush();
}

void NSUserDefaults::load() {
    // A folder or a device under the store's name is someone else's: it is neither read
    // nor moved, and nothing is saved over it (StoreFile refuses to).
    unusableReason_ = StoreFile::unusablePath(path_);
    if (unusableReason_) {
        return;
    }
    // A store that is a symbolic link lives in the file the link names: that file is read,
    // set aside when it is damaged, and locked and cleaned up beside.
    const std::string file = AtomicFileWriter::resolvedTarget(path_);
    PlistFileContents contents =
        PlistFile::readDictionary(file, PlistCoder::Unrepresented::KeepOpaque, *operations_);
    if (contents.status != PlistFileContents::Status::Unreadable) {
        values_ = std::move(contents.dictionary);
        removeStaleTemporaries(file);
        return;
    }
    if (contents.inaccessible) {
        leaveAlone(contents.reason);
        return;
    }
    // A writer may have replaced the bad file since it was read; look again under the
    // writers' lock so that only a file that is still bad is moved aside.
    std::string error;
    auto lock = FileLock::acquire(file + ".lock", &error, *operations_);
    if (!lock) {
        tell(Localization::format(
            tr("%1 could not be read (%2) and is left in place (%3); starting with an empty "
               "store"),
            {quoted(path_), contents.reason, error}));
        return;
    }
    unusableReason_ = StoreFile::unusablePath(path_);
    if (unusableReason_) {
        return;
    }
    contents = PlistFile::readDictionary(file, PlistCoder::Unrepresented::KeepOpaque, *operations_);
    if (contents.status != PlistFileContents::Status::Unreadable) {
        values_ = std::move(contents.dictionary);
    } else if (contents.inaccessible) {
        leaveAlone(contents.reason);
        return;
    } else if (!setAside(file, contents.reason, &error)) {
        tell(Localization::format(tr("%1; starting with an empty store"), {error}));
    }
    lock.reset();
    removeStaleTemporaries(file);
}

void NSUserDefaults::leaveAlone(const std::string& reason) {
    unreadableReason_ = reason;
    tell(Localization::format(
        tr("%1 could not be read (%2) and is left as it is; the store is kept in memory only "
           "and nothing is saved"),
        {quoted(path_), reason}));
}

void NSUserDefaults::removeStaleTemporaries(const std::string& file) {
    const std::string folder = AtomicFileWriter::folderOf(file);
    const std::string name = file.substr(file.find_last_of('/') + 1);
    std::vector<std::string> found;
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            if (AtomicFileWriter::isTemporaryName(entry->d_name, name)) {
                found.push_back(folder + "/" + entry->d_name);
            }
        }
        ::closedir(directory);
    }
    if (found.empty()) {
        return;
    }
    // A writer holds the lock for as long as its temporary file exists, so one that is
    // still there under the lock was left by a writer that died: it is a stale copy of
    // the store, which nothing will ever use, and a copy of the person's data besides.
    std::string error;
    auto lock = FileLock::acquire(file + ".lock", &error, *operations_);
    if (!lock) {
        return;
    }
    for (const std::string& temporary : found) {
        struct stat status {};
        if (::lstat(temporary.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            ::unlink(temporary.c_str());
        }
    }
}

bool NSUserDefaults::setAside(const std::string& file, const std::string& reason,
                              std::string* error) {
    std::string moveError;
    const auto aside = CorruptFileMover::moveAside(file, &moveError);
    if (!aside) {
        *error = Localization::format(tr("%1 could not be read (%2) nor moved aside (%3)"),
                                      {quoted(path_), reason, moveError});
        return false;
    }
    tell(Localization::format(
        tr("%1 could not be read (%2); moved it aside to %3; starting with an empty store"),
        {quoted(path_), reason, quoted(*aside)}));
    return true;
}

const PlistValue* NSUserDefaults::find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<PlistValue> NSUserDefaults::objectForKey(const std::string& key) const {
    if (const PlistValue* value = find(key)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<PlistValue> NSUserDefaults::valueForKey(const std::string& key) const {
    return objectForKey(key);
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    const PlistValue* value = find(key);
    if (const std::string* string = value ? value->asString() : nullptr) {
        return *string;
    }
    return std::nullopt;
}

std::optional<PlistValue::Array> NSUserDefaults::arrayForKey(const std::string& key) const {
    const PlistValue* value = find(key);
    if (const PlistValue::Array* array = value ? value->asArray() : nullptr) {
        return *array;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> NSUserDefaults::stringArrayForKey(
    const std::string& key) const {
    const PlistValue* value = find(key);
    return value ? value->asStringArray() : std::nullopt;
}

std::optional<PlistValue::Dictionary> NSUserDefaults::dictionaryForKey(
    const std::string& key) const {
    const PlistValue* value = find(key);
    if (const PlistValue::Dictionary* dictionary = value ? value->asDictionary() : nullptr) {
        return *dictionary;
    }
    return std::nullopt;
}

std::optional<std::int64_t> NSUserDefaults::integerForKey(const std::string& key) const {
    const PlistValue* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->isInteger()) {
        return value->asInteger();
    }
    if (value->isBoolean()) {
        return *value->asBoolean() ? 1 : 0;
    }
    if (value->isReal()) {
        const double truncated = std::trunc(*value->asReal());
        // 2^63 is exact as a double; anything outside [-2^63, 2^63) or NaN does not fit.
        constexpr double kLimit = 9223372036854775808.0;
        if (truncated >= -kLimit && truncated < kLimit) {
            return static_cast<std::int64_t>(truncated);
        }
    }
    return std::nullopt;
}

std::optional<double> NSUserDefaults::doubleForKey(const std::string& key) const {
    const PlistValue* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->isBoolean()) {
        return *value->asBoolean() ? 1.0 : 0.0;
    }
    return value->asReal();
}

std::optional<bool> NSUserDefaults::boolForKey(const std::string& key) const {
    const PlistValue* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->isBoolean()) {
        return value->asBoolean();
    }
    if (const auto number = value->asReal()) {
        return *number != 0;
    }
    return std::nullopt;
}

void NSUserDefaults::setObjectForKey(std::optional<PlistValue> value, const std::string& key) {
    auto problem = StoreValueCheck::problemWithText(key);
    if (!problem && value) {
        problem = StoreValueCheck::problemWith(*value);
    }
    if (problem) {
        tell(quoted(path_) + ": not storing the value for the key " +
             ErrorText::quoted(key, kLongestKey) + ": it " + *problem);
        // The value is lost when the program ends, so the store counts as not saved.
        refusedKeys_.insert(key);
        return;
    }
    refusedKeys_.erase(key);
    // The change is recorded even when memory already holds this value: another process
    // may have written something else under the key since, and this call must win.
    changes_.insert_or_assign(key, value);
    if (!value) {
        values_.erase(key);
        return;
    }
    const auto it = values_.find(key);
    if (it != values_.end() && it->second == *value) {
        return;
    }
    values_.insert_or_assign(key, std::move(*value));
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    setObjectForKey(std::nullopt, key);
}

void NSUserDefaults::setStringListForKey(const std::vector<std::string>& list,
                                         const std::string& key) {
    file_->mergeAsList(key);
    setObjectForKey(PlistValue::arrayOfStrings(list), key);
}

bool NSUserDefaults::synchronize() {
    if (unreadableReason_) {
        return false;
    }
    StoreWriter::shared().submit(file_, std::exchange(changes_, {}));
    return !file_->lastSaveFailed() && refusedKeys_.empty();
}

bool NSUserDefaults::flush() {
    if (unreadableReason_) {
        return false;
    }
    StoreWriter::shared().flush();
    if (auto written = file_->takeWritten()) {
        // What the file holds now, with this store's changes that were not synchronized.
        values_ = std::move(*written);
        for (const auto& [key, value] : changes_) {
            if (value) {
                values_.insert_or_assign(key, *value);
            } else {
                values_.erase(key);
            }
        }
    }
    return !file_->lastSaveFailed() && refusedKeys_.empty();
}
