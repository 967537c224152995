#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/PlistValue.h"

// Turns property-list bytes (XML or binary) into a PlistValue and a PlistValue into XML,
// through libplist. Kept apart so that no other file of the platform touches libplist.
class PlistCoder {
public:
    // None when the bytes are not a property list or hold a value that PlistValue does
    // not represent (data, dates, identifiers); reason then says which.
    static std::optional<PlistValue> decode(std::string_view bytes, std::string* reason);
    static std::string encodeXML(const PlistValue& value);
    static std::string encodeXML(const PlistValue::Dictionary& dictionary);
};
