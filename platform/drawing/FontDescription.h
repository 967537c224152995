#pragma once

#include <string>

#include "foundation/CGGeometry.h"

// A font as the drawing back end takes it: a fontconfig family list (most preferred first,
// separated by ", "), a size in points, regular or bold.
struct FontDescription {
    std::string familyName;
    CGFloat pointSize = 0;
    bool bold = false;
    bool operator==(const FontDescription&) const = default;
};
