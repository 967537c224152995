#pragma once

#include <optional>
#include <string>

// Keeps a file that could not be read: renames it to "<path>.corrupt-YYYYMMDDTHHMMSS"
// (local time), adding "-2", "-3", ... when that name is taken. The file is never
// overwritten or deleted, so whatever it held can still be recovered by hand.
class CorruptFileMover {
public:
    // The new path, or none with error saying why the file could not be moved.
    static std::optional<std::string> moveAside(const std::string& path, std::string* error);
    static std::string timeStamp();
};
