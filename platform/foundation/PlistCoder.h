#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/PlistValue.h"

// Turns property-list bytes (XML or binary) into a PlistValue and a PlistValue into XML,
// through libplist. Kept apart so that no other file of the platform touches libplist
// (but PlistNodeWalk, its guard against trees too deep for libplist's recursion).
class PlistCoder {
public:
    // The deepest nesting of arrays and dictionaries that decode() takes, the outermost
    // one counted as the first level. Deeper files are refused before they are parsed, so
    // that no file, however deep, can exhaust the stack.
    static constexpr int kMaximumNesting = 64;

    // What decode() makes of a value that PlistValue does not represent (data, a date, an
    // identifier): a reason to refuse the whole input, or an opaque value to be written back
    // as it was.
    enum class Unrepresented { Refuse, KeepOpaque };

    // None when the bytes are not a property list, nest deeper than kMaximumNesting, or
    // hold a value refused; reason then says which. A leading UTF-8 byte-order mark is
    // skipped. Strings and keys come back as UTF-8, each ill-formed part of them replaced
    // by U+FFFD.
    static std::optional<PlistValue> decode(std::string_view bytes, std::string* reason,
                                            Unrepresented unrepresented = Unrepresented::Refuse);
    static std::string encodeXML(const PlistValue& value);
    static std::string encodeXML(const PlistValue::Dictionary& dictionary);
};
