#pragma once

#include <optional>
#include <string>

#include "foundation/PlistValue.h"

// Dictionaries read from property-list files, such as the resources that ship with the
// keyboard. The dictionary itself is a PlistValue::Dictionary.
class NSDictionary {
public:
    // None when the file is missing, cannot be read, is not a property list (XML or
    // binary) or its top level is not a dictionary.
    static std::optional<PlistValue::Dictionary> initWithContentsOfFile(const std::string& path);
};
