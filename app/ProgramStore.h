#pragma once

#include <string>

// The store the program keeps its state in (NSUserDefaults' standard store), as each way of
// running sets it up and ends with it.
class ProgramStore {
public:
    // Keeps the standard store at the path; false, with one line on stderr, where the path
    // names something that cannot be a store (a folder, a special file), which the store
    // leaves alone.
    static bool open(const std::string& path);
    // Every change handed to the store's writer is on disk; false when it could not be.
    static bool save();
};
