#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/FileOperations.h"
#include "foundation/PlistValue.h"
#include "foundation/StoreFile.h"

// The persistent store of the keyboard's state: a dictionary of property-list values
// kept in an XML property-list file.
//
// Reads and writes change only the copy in memory; synchronize() hands the changes made
// since the last one to the process's writer thread (StoreWriter), which saves them in
// order, so that the caller never waits for the disk; flush() waits until everything
// handed over is saved. Saving is atomic and durable (the file on disk is always a whole
// old or a whole new version) and safe against other processes using the same file:
// under a lock it re-reads the file, applies only the keys this object changed, and
// writes the result, so that changes to different keys are never lost (StoreFile).
//
// A file that cannot be read is never overwritten or deleted: a damaged one (no property
// list, nested too deep, larger than PlistFile::kLargestFile) is renamed aside to
// "<path>.corrupt-<time stamp>" and the store starts empty. One that cannot be opened or
// read at all (no permission, an input/output error) may be sound: it is left where it is,
// untouched, and the store lives in memory only and saves nothing. A path that names a
// folder or a special file is left alone: the store starts empty and saves nothing. A path
// that is a symbolic link stands for the file it names, which is read and saved. Values
// that the store does not represent (dates, data) are kept as they were read and written
// back unchanged. Temporary files left beside the store by writers that died are removed
// when it loads. Problems are told in one line on stderr that names the store's path,
// quoted and escaped (ErrorText).
class NSUserDefaults {
public:
    // Loads the file, after this process's pending writes; no file gives an empty store.
    // Its saves go through the given file operations.
    explicit NSUserDefaults(std::string path,
                            std::shared_ptr<FileOperations> operations = FileOperations::system());
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;
    // Waits for the store's pending writes.
    ~NSUserDefaults();

    // The process's store, on the path last given to setStandardUserDefaultsPath() or
    // else on defaultStorePath(). Created on first use.
    static NSUserDefaults& standardUserDefaults();
    // Replaces the standard store by one on this file, loaded now, once the previous one's
    // pending writes are done. References to the previous standard store become invalid;
    // its changes that were not synchronized are dropped. The new store's saves go through
    // the given file operations (tests give ones that skip the disk's flushes).
    static void setStandardUserDefaultsPath(
        std::string path, std::shared_ptr<FileOperations> operations = FileOperations::system());
    // $XDG_CONFIG_HOME/glyphboard/defaults.plist, or ~/.config/glyphboard/defaults.plist
    // when that variable is unset or not an absolute path.
    static std::string defaultStorePath();
    // Waits until every store's synchronized changes are saved (or have failed). Any thread
    // may call it, a thread that handles a signal to quit included.
    static void waitForPendingWrites();

    const std::string& path() const { return path_; }
    const PlistValue::Dictionary& dictionaryRepresentation() const { return values_; }
    // Why the path cannot hold the store (it names a folder or a special file), or none.
    const std::optional<std::string>& unusableReason() const { return unusableReason_; }
    // Why the file could not be opened or read when the store loaded, or none. The file is
    // then left as it is and the store keeps its values in memory only: synchronize() and
    // flush() save nothing and return false.
    const std::optional<std::string>& unreadableReason() const { return unreadableReason_; }

    // Absent keys give none.
    std::optional<PlistValue> objectForKey(const std::string& key) const;
    std::optional<PlistValue> valueForKey(const std::string& key) const;

    // Typed readers: none for an absent key and for a value of another type.
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<PlistValue::Array> arrayForKey(const std::string& key) const;
    // An array whose every element is a string.
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;
    std::optional<PlistValue::Dictionary> dictionaryForKey(const std::string& key) const;
    // Numbers only: an integer; a real truncated toward zero (none when it does not fit);
    // a boolean as 0 or 1.
    std::optional<std::int64_t> integerForKey(const std::string& key) const;
    // Numbers only: a real, an integer, a boolean as 0 or 1.
    std::optional<double> doubleForKey(const std::string& key) const;
    // Numbers only: a boolean; an integer or a real is true when it is not zero.
    std::optional<bool> boolForKey(const std::string& key) const;

    // None removes the key. A value that the file could not hold as it is (text that is not
    // UTF-8 or has a character XML forbids, in a string or a key, or nesting deeper than a
    // stored file may have) is refused with one line on stderr, and nothing changes; until
    // the key is set again, synchronize() and flush() then return false, since the value
    // will never be saved.
    void setObjectForKey(std::optional<PlistValue> value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    // Sets the key to a list of distinct strings that other processes may change at the
    // same time (the favourites, say): its saves merge the additions, deletions and moves
    // this store made into the list the file holds then, instead of replacing that list
    // whole, so that another process's additions are kept.
    void setStringListForKey(const std::vector<std::string>& list, const std::string& key);

    // Hands the changes made since the last call to the writer thread and returns at once.
    // Returns false when the store is known to be failing: the last save that finished
    // failed (it was told once on stderr; the next save that succeeds carries its changes),
    // a value was refused, or the file could not be read and nothing is saved.
    bool synchronize();
    // Waits until everything synchronized so far is saved, then takes in what other
    // processes wrote to the file meanwhile. Returns whether the last save succeeded and
    // no value was refused, that is whether every change made is on disk.
    bool flush();

private:
    const PlistValue* find(const std::string& key) const;
    void load();
    void leaveAlone(const std::string& reason);
    // file is the store's path resolved (AtomicFileWriter::resolvedTarget).
    void removeStaleTemporaries(const std::string& file);
    bool setAside(const std::string& file, const std::string& reason, std::string* error);

    std::string path_;
    std::shared_ptr<FileOperations> operations_;
    PlistValue::Dictionary values_;
    // The keys set (a value) or removed (none) since the last synchronize.
    StoreChanges changes_;
    std::optional<std::string> unusableReason_;
    std::optional<std::string> unreadableReason_;
    // The keys whose last value set was refused.
    std::set<std::string> refusedKeys_;
    std::shared_ptr<StoreFile> file_;
};
