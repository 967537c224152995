#pragma once

#include "foundation/CGGeometry.h"

class NSUserDefaults;

// The zoom the person gave the keyboard's desktop window, kept in the store so that the
// next start opens at it.
class StoredWindowZoom {
public:
    // The store's key.
    static constexpr const char* kKey = "DesktopWindowZoom";

    // The stored zoom; 1 when none is stored or the stored value is no positive number.
    // The window brings it into the range it may have.
    static CGFloat read(const NSUserDefaults& store);
    // Keeps the zoom (not one that is no number), leaving the store untouched when it
    // holds that zoom already.
    static void write(NSUserDefaults& store, CGFloat zoom);
};
