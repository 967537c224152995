#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/PlistValue.h"

// The persistent store of the keyboard's state: a dictionary of property-list values
// kept in an XML property-list file.
//
// Reads and writes change only the copy in memory; synchronize() saves it. Saving is
// atomic and durable (the file on disk is always a whole old or a whole new version)
// and safe against other processes using the same file: under a lock it re-reads the
// file, applies only the keys this object changed since its last synchronize, writes the
// result and adopts it, so that changes to different keys are never lost.
//
// A file that cannot be read is never overwritten or deleted: it is renamed aside to
// "<path>.corrupt-<time stamp>" and the store starts empty. Problems are told in one
// line on stderr.
class NSUserDefaults {
public:
    // Loads the file; no file gives an empty store.
    explicit NSUserDefaults(std::string path);
    NSUserDefaults(const NSUserDefaults&) = delete;
    NSUserDefaults& operator=(const NSUserDefaults&) = delete;

    // The process's store, on the path last given to setStandardUserDefaultsPath() or
    // else on defaultStorePath(). Created on first use.
    static NSUserDefaults& standardUserDefaults();
    // Replaces the standard store by one on this file, loaded now. References to the
    // previous standard store become invalid; its unsaved changes are dropped.
    static void setStandardUserDefaultsPath(std::string path);
    // $XDG_CONFIG_HOME/glyphboard/defaults.plist, or ~/.config/glyphboard/defaults.plist
    // when that variable is unset or not an absolute path.
    static std::string defaultStorePath();

    const std::string& path() const { return path_; }
    const PlistValue::Dictionary& dictionaryRepresentation() const { return values_; }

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

    // None removes the key.
    void setObjectForKey(std::optional<PlistValue> value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Saves the store; returns whether it succeeded. A failure is told once on stderr;
    // the same failure is not told again until a save has succeeded.
    bool synchronize();

private:
    const PlistValue* find(const std::string& key) const;
    std::string lockPath() const { return path_ + ".lock"; }
    void load();
    bool setAside(const std::string& reason, const std::string& outcome, std::string* error);
    bool saveChanges(std::string* error);
    void reportFailure(const std::string& message);

    std::string path_;
    PlistValue::Dictionary values_;
    // The keys set (a value) or removed (none) since the last successful synchronize.
    std::map<std::string, std::optional<PlistValue>> changes_;
    std::optional<std::string> reportedFailure_;
};
