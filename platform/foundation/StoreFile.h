#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "foundation/FileOperations.h"
#include "foundation/PlistValue.h"

// The keys set (a value) or removed (none) by one store since some moment.
using StoreChanges = std::map<std::string, std::optional<PlistValue>>;

// One store's file as the writer thread saves it. Saving is atomic and durable and safe
// against other processes using the same file: under the file's lock it re-reads the
// file, applies only the changes this store made, writes the result to a temporary file
// and renames it into place. Changes that could not be saved stay pending, so that the
// next save that succeeds carries all of them. A key marked as a list gets this store's
// changes to the list merged into the list the file holds (StoredListMerge), so that a
// list that two processes change at once keeps both processes' changes.
//
// A file that has become unreadable is never overwritten: it is moved aside and the last
// contents this store knew, with its changes, are saved in its place. A file that cannot
// be opened at all (no permission, an input/output error) may be sound and is left as it
// is: the save fails. A path that names something other than a regular file (a folder, a
// device) is never written, renamed or moved. A path that is a symbolic link is saved
// through to the file it names (AtomicFileWriter::resolvedTarget), found again at every
// save: the new version is written beside that file and renamed over it, and the lock is
// the one beside it, which every store of that file takes, whichever link it came through.
// A failure is told once on stderr, and not again until a save has succeeded.
//
// Everything but the accessors marked otherwise is for the writer thread alone.
class StoreFile {
public:
    StoreFile(std::string path, std::shared_ptr<FileOperations> operations,
              PlistValue::Dictionary loaded);

    // The file the last save wrote, the given path resolved.
    const std::string& path() const { return path_; }
    FileOperations& operations() const { return *operations_; }
    std::string lockPath() const { return path_ + ".lock"; }

    // Adds later changes on top of the pending ones.
    void addChanges(StoreChanges changes);
    // Saves of the key merge this store's changes to its list of distinct strings into the
    // file's list instead of replacing it. Any thread.
    void mergeAsList(const std::string& key);
    // Saves the pending changes; returns whether it succeeded.
    bool save();

    // Whether the last save failed. Any thread.
    bool lastSaveFailed() const { return lastSaveFailed_.load(); }
    // The contents the last save wrote, once, when it succeeded: what the store's memory
    // adopts. Only while no save runs.
    std::optional<PlistValue::Dictionary> takeWritten();

    // Why the path cannot hold the store, or none when it can (a regular file, or nothing).
    static std::optional<std::string> unusablePath(const std::string& path);

private:
    bool saveUnderLock(std::string* error);
    // What the file is to hold under the key that this store set to mine, given what it
    // holds now.
    PlistValue valueToWrite(const std::string& key, const PlistValue& mine,
                            const PlistValue::Dictionary& file) const;
    void reportFailure(const std::string& message);

    // The store's path as given, and the file it names (the same unless it is a link).
    const std::string givenPath_;
    std::string path_;
    const std::shared_ptr<FileOperations> operations_;
    // The contents of the file as this store last read or wrote it.
    PlistValue::Dictionary known_;
    // Each list's value as this store itself last loaded or saved it, without what other
    // processes added: what this store's change to the list started from. Only arrays of
    // strings, the only values a list is merged from, are kept.
    PlistValue::Dictionary own_;
    mutable std::mutex listKeysMutex_;
    std::set<std::string> listKeys_;
    StoreChanges pending_;
    std::optional<PlistValue::Dictionary> written_;
    std::optional<std::string> reportedFailure_;
    std::atomic<bool> lastSaveFailed_ = false;
};
