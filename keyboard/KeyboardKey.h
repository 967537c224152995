#pragma once

#include <string>

#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"

// A key of the character grid as the world outside the keyboard sees it: where it is in
// the grid, the text it types (empty for the recently used list's trash key), and its
// rectangle in the keyboard's view.
struct KeyboardKey {
    NSIndexPath indexPath;
    std::string text;
    CGRect frame;
    // The same key: the same place showing the same text, wherever it has moved to.
    bool operator==(const KeyboardKey& other) const {
        return indexPath == other.indexPath && text == other.text;
    }
};
