#pragma once

#include <cstddef>
#include <string>

#include "foundation/FileOperations.h"
#include "foundation/PlistCoder.h"
#include "foundation/PlistValue.h"

// What reading a property-list file whose top level should be a dictionary gave.
struct PlistFileContents {
    enum class Status {
        Missing,     // no file at the path (or a folder on the way is missing)
        Loaded,      // dictionary holds the file's contents
        Unreadable,  // the file exists but could not be read or parsed; reason says why
    };
    Status status = Status::Missing;
    PlistValue::Dictionary dictionary;
    std::string reason;
    // For an unreadable file: true when the file itself could not be opened or read (no
    // permission, an input/output error), so that nothing is known of what it holds; false
    // when its bytes were read and are no property list with a dictionary at the top, or
    // are too many to be one.
    bool inaccessible = false;
};

// Reads property-list files whose top level is a dictionary.
class PlistFile {
public:
    // The largest file read. Anything larger is unreadable unread: a real store takes tens
    // of kilobytes, and parsing a file of many megabytes would take seconds and hundreds of
    // megabytes of memory.
    static constexpr std::size_t kLargestFile = 8 * 1024 * 1024;

    static PlistFileContents readDictionary(
        const std::string& path,
        PlistCoder::Unrepresented unrepresented = PlistCoder::Unrepresented::Refuse,
        FileOperations& operations = *FileOperations::system());
};
