/*
 * Keeps the window's zoom as a double under kKey: read falls back to 1 for a missing, non-finite
 * or non-positive value, and write ignores values that are no number.
 */
#include "program/options/StoredWindowZoom.h"

#include <cmath>
#include <optional>

#include "foundation/NSUserDefaults.h"
#include "foundation/PlistValue.h"

CGFloat StoredWindowZoom::read(const NSUserDefaults& store) {
    const std::optional<double> zoom = store.doubleForKey(kKey);
    if (!zoom || !std::isfinite(*zoom) || *zoom <= 0) {
        return 1;
    }
    return *zoom;
}

void StoredWindowZoom::write(NSUserDefaults& store, CGFloat zoom) {
    if (!std::isfinite(zoom)) {
        return;
    }
    const std::optional<double> stored = store.doubleForKey(kKey);
    // An exact comparison, so writing 1.5 over a stored 1.5 leaves the store untouched.
    if (stored && *stored == zoom) {
        return;
    }
    store.setObjectForKey(PlistValue(static_cast<double>(zoom)), kKey);
}
