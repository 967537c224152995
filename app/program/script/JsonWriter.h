#pragma once

#include <string>
#include <vector>

#include "foundation/CGGeometry.h"

class PlistValue;

// The pieces of JSON that the script's print command writes. Numbers are written as
// short as they read back the same, so that whole numbers of points show as integers.
//
// Strings escape quotes, backslashes and control characters, and the output is always
// well-formed UTF-8: bytes of a text that are not (a lone surrogate, a cut sequence) are
// written as U+FFFD, one for a surrogate and one for each maximal bad part otherwise.
class JsonWriter {
public:
    static std::string number(double value);
    static std::string string(const std::string& text);
    // A stored value in the store's own compact JSON, mended as strings are.
    static std::string value(const PlistValue& value);
    static std::string boolean(bool value);
    static std::string strings(const std::vector<std::string>& texts);
    // [x, y, width, height]
    static std::string rect(CGRect rect);
    static std::string size(CGSize size);
    static std::string point(CGPoint point);
    // [a, b, ...] and {"key": value, ...} from values already written.
    static std::string array(const std::vector<std::string>& values);
    static std::string object(const std::vector<std::pair<std::string, std::string>>& members);
};
