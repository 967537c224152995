/*
 * Reads and writes, through NSUserDefaults, the panel's chosen place and the last origins of the
 * panel and the window. Origins are kept per kind and screen size, in one dictionary under
 * kOriginsKey whose values are arrays of two whole numbers. Reading refuses any malformed entry.
 * Writing rounds the origin, skips unchanged values, and clears the dictionary when a new screen
 * size arrives and it already holds kMostOrigins entries.
 */
#include "program/options/StoredWindowPlace.h"

#include <cmath>
#include <string>

#include "foundation/NSUserDefaults.h"
#include "foundation/PlistValue.h"

namespace {

// Places are whole pixels within what any screen could be.
constexpr double kFarthest = 1 << 20;

// Keys look like "panel 1920x1080" or "window 1366x768", so each screen size keeps its own origin
// for each kind.
std::string originKey(StoredWindowPlace::Kind kind, int screenWidth, int screenHeight) {
    return std::string(kind == StoredWindowPlace::Kind::Panel ? "panel " : "window ") +
           std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
}

std::optional<double> coordinate(const PlistValue& value) {
    const std::optional<double> number = value.asReal();
    // Refuses a value that is not a number, not finite, or beyond 1 << 20 pixels in either
    // direction; the rounding below then turns 10.6 into 11.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > kFarthest) {
        return std::nullopt;
    }
    return std::round(*number);
}

}  // namespace

StoredWindowPlace::PanelPlace StoredWindowPlace::panelPlace(const NSUserDefaults& store) {
    const std::optional<std::string> stored = store.stringForKey(kPlaceKey);
    // A missing value, or anything other than "floating", reads as Bottom.
    return stored && *stored == "floating" ? PanelPlace::Floating : PanelPlace::Bottom;
}

void StoredWindowPlace::setPanelPlace(NSUserDefaults& store, PanelPlace place) {
    const std::string name = place == PanelPlace::Floating ? "floating" : "bottom";
    // An absent value never equals the name, so the first choice is always written, and an
    // unchanged one is not written again.
    if (store.stringForKey(kPlaceKey) == name) {
        return;
    }
    store.setObjectForKey(PlistValue(name), kPlaceKey);
}

std::optional<CGPoint> StoredWindowPlace::origin(const NSUserDefaults& store, Kind kind,
                                                 int screenWidth, int screenHeight) {
    const std::optional<PlistValue::Dictionary> origins = store.dictionaryForKey(kOriginsKey);
    if (!origins) {
        return std::nullopt;
    }
    const auto found = origins->find(originKey(kind, screenWidth, screenHeight));
    if (found == origins->end()) {
        return std::nullopt;
    }
    const PlistValue::Array* pair = found->second.asArray();
    // Anything but an array of exactly two entries counts as no origin.
    if (pair == nullptr || pair->size() != 2) {
        return std::nullopt;
    }
    const std::optional<double> x = coordinate((*pair)[0]);
    const std::optional<double> y = coordinate((*pair)[1]);
    if (!x || !y) {
        return std::nullopt;
    }
    return CGPointMake(*x, *y);
}

void StoredWindowPlace::keepOrigin(NSUserDefaults& store, Kind kind, int screenWidth,
                                   int screenHeight, CGPoint origin) {
    // A non-finite origin, or a screen with no positive size, is ignored and nothing is written.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || screenWidth <= 0 ||
        screenHeight <= 0) {
        return;
    }
    const CGPoint kept = CGPointMake(std::round(origin.x), std::round(origin.y));
    const std::optional<CGPoint> stored =
        StoredWindowPlace::origin(store, kind, screenWidth, screenHeight);
    // The comparison is made after rounding: 10.4 and 9.6 both keep as 10, so a stored 10 is left
    // untouched.
    if (stored && stored->x == kept.x && stored->y == kept.y) {
        return;
    }
    PlistValue::Dictionary origins =
        store.dictionaryForKey(kOriginsKey).value_or(PlistValue::Dictionary{});
    const std::string key = originKey(kind, screenWidth, screenHeight);
    // When a new screen size arrives and the dictionary already holds kMostOrigins entries, it is
    // emptied first and then holds only the new origin; updating a known size never clears it.
    if (origins.size() >= kMostOrigins && origins.count(key) == 0) {
        origins.clear();
    }
    origins[key] = PlistValue(PlistValue::Array{PlistValue(static_cast<long long>(kept.x)),
                                                PlistValue(static_cast<long long>(kept.y))});
    store.setObjectForKey(PlistValue(std::move(origins)), kOriginsKey);
}
