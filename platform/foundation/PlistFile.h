#pragma once

#include <string>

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
};

// Reads property-list files whose top level is a dictionary.
class PlistFile {
public:
    static PlistFileContents readDictionary(
        const std::string& path,
        PlistCoder::Unrepresented unrepresented = PlistCoder::Unrepresented::Refuse);
};
