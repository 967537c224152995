#pragma once

#include <string>
#include <vector>

#include "foundation/CGGeometry.h"

// The pieces of JSON that the script's print command writes. Numbers are written as
// short as they read back the same, so that whole numbers of points show as integers.
class JsonWriter {
public:
    static std::string number(double value);
    static std::string string(const std::string& text);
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
