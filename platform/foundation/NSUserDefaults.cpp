#include "foundation/NSUserDefaults.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/AtomicFileWriter.h"
#include "foundation/CorruptFileMover.h"
#include "foundation/FileLock.h"
#include "foundation/PlistCoder.h"
#include "foundation/PlistFile.h"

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

void tell(const std::string& line) {
    std::fprintf(stderr, "NSUserDefaults: %s\n", line.c_str());
}

}  // namespace

NSUserDefaults::NSUserDefaults(std::string path) : path_(std::move(path)) {
    load();
}

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    auto& store = standardStore();
    if (!store) {
        store = std::make_unique<NSUserDefaults>(defaultStorePath());
    }
    return *store;
}

void NSUserDefaults::setStandardUserDefaultsPath(std::string path) {
    standardStore() = std::make_unique<NSUserDefaults>(std::move(path));
}

std::string NSUserDefaults::defaultStorePath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    const std::string base =
        configHome && configHome[0] == '/' ? configHome : homeFolder() + "/.config";
    return base + "/glyphboard/defaults.plist";
}

void NSUserDefaults::load() {
    PlistFileContents contents = PlistFile::readDictionary(path_);
    if (contents.status != PlistFileContents::Status::Unreadable) {
        values_ = std::move(contents.dictionary);
        return;
    }
    // A writer may have replaced the bad file since it was read; look again under the
    // writers' lock so that only a file that is still bad is moved aside.
    std::string error;
    auto lock = FileLock::acquire(lockPath(), &error);
    if (!lock) {
        tell(path_ + " could not be read (" + contents.reason + ") and is left in place (" + error +
             "); starting with an empty store");
        return;
    }
    contents = PlistFile::readDictionary(path_);
    if (contents.status != PlistFileContents::Status::Unreadable) {
        values_ = std::move(contents.dictionary);
        return;
    }
    if (!setAside(contents.reason, "starting with an empty store", &error)) {
        tell(error + "; starting with an empty store");
    }
}

bool NSUserDefaults::setAside(const std::string& reason, const std::string& outcome,
                              std::string* error) {
    std::string moveError;
    const auto aside = CorruptFileMover::moveAside(path_, &moveError);
    if (!aside) {
        *error = path_ + " could not be read (" + reason + ") nor moved aside (" + moveError + ")";
        return false;
    }
    tell(path_ + " could not be read (" + reason + "); moved it aside to " + *aside + "; " +
         outcome);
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

bool NSUserDefaults::synchronize() {
    std::string error;
    if (!saveChanges(&error)) {
        reportFailure("could not save " + path_ + ": " + error);
        return false;
    }
    reportedFailure_.reset();
    return true;
}

bool NSUserDefaults::saveChanges(std::string* error) {
    if (!AtomicFileWriter::createFolder(AtomicFileWriter::folderOf(path_), error)) {
        return false;
    }
    auto lock = FileLock::acquire(lockPath(), error);
    if (!lock) {
        return false;
    }
    PlistFileContents contents = PlistFile::readDictionary(path_);
    PlistValue::Dictionary merged;
    if (contents.status == PlistFileContents::Status::Unreadable) {
        // The bad file is kept aside, never overwritten, and memory is the best copy left.
        if (!setAside(contents.reason, "saving the values in memory", error)) {
            return false;
        }
        // All of memory counts as changed from here on, so that a write that fails now
        // still saves all of it at the next attempt, when there is no file to merge with.
        for (const auto& [key, value] : values_) {
            changes_.try_emplace(key, value);
        }
    } else {
        merged = std::move(contents.dictionary);
    }
    for (const auto& [key, value] : changes_) {
        if (value) {
            merged.insert_or_assign(key, *value);
        } else {
            merged.erase(key);
        }
    }
    const std::string bytes = PlistCoder::encodeXML(merged);
    if (!AtomicFileWriter::write(path_, bytes, 0600, error)) {
        return false;
    }
    values_ = std::move(merged);
    changes_.clear();
    return true;
}

void NSUserDefaults::reportFailure(const std::string& message) {
    if (reportedFailure_ == message) {
        return;
    }
    tell(message);
    reportedFailure_ = message;
}
