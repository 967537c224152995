/*
 * Tests that window-place options in the standard defaults store read back as kept, and that
 * malformed values read as a default or as no place. The panel's place is a string under
 * kPlaceKey. Origins share one dictionary under kOriginsKey, keyed by window kind and monitor
 * width and height, so tests can write raw plist values there.
 */
#include "program/options/StoredWindowPlace.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "app/program/session/HostSessionFixture.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/PlistValue.h"

namespace {

using StoredWindowPlaceTest = HostSessionFixture;
using Kind = StoredWindowPlace::Kind;
using PanelPlace = StoredWindowPlace::PanelPlace;

TEST_F(StoredWindowPlaceTest, ThePanelLiesAlongTheBottomUnlessFloatingWasChosen) {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    // A fresh store has no place key, so the panel reads as Bottom.
    EXPECT_EQ(StoredWindowPlace::panelPlace(store), PanelPlace::Bottom);
    StoredWindowPlace::setPanelPlace(store, PanelPlace::Floating);
    EXPECT_EQ(store.stringForKey(StoredWindowPlace::kPlaceKey), "floating");
    EXPECT_EQ(StoredWindowPlace::panelPlace(store), PanelPlace::Floating);
    // Only the string "floating" means Floating: any other string, a number or a boolean under the
    // same key falls back to Bottom.
    for (const PlistValue& other : {PlistValue("sideways"), PlistValue(1), PlistValue(true)}) {
        store.setObjectForKey(other, StoredWindowPlace::kPlaceKey);
        EXPECT_EQ(StoredWindowPlace::panelPlace(store), PanelPlace::Bottom);
    }
}

// Each kind of window and each monitor size has its own place; what is no place reads as
// none, and the places of many monitors do not grow the store without end.
TEST_F(StoredWindowPlaceTest, KeepsAPlaceForEachKindAndMonitorSizeAndReadsNoneForTheRest) {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Panel, 1920, 1080), std::nullopt);
    StoredWindowPlace::keepOrigin(store, Kind::Panel, 1920, 1080, CGPointMake(100.4, -20));
    StoredWindowPlace::keepOrigin(store, Kind::Window, 1920, 1080, CGPointMake(5, 6));
    StoredWindowPlace::keepOrigin(store, Kind::Panel, 1024, 768, CGPointMake(7, 8));
    // The x of 100.4 kept above comes back as 100, so fractions of a point are not kept.
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Panel, 1920, 1080), CGPointMake(100, -20));
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Window, 1920, 1080), CGPointMake(5, 6));
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Panel, 1024, 768), CGPointMake(7, 8));
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Window, 1024, 768), std::nullopt);
    // An origin with a NaN coordinate is not kept, so the 7, 8 already stored for this kind and
    // size still reads back.
    StoredWindowPlace::keepOrigin(store, Kind::Panel, 1024, 768,
                                  CGPointMake(std::numeric_limits<CGFloat>::quiet_NaN(), 0));
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Panel, 1024, 768), CGPointMake(7, 8));

    // Each array is no place: too few numbers, a string where a number belongs, a number far past
    // any screen, or one number too many. The key "panel 800x600" is the entry that Kind::Panel at
    // 800 by 600 reads.
    const PlistValue::Array notAPlace[] = {
        {PlistValue(1)},
        {PlistValue("1"), PlistValue(2)},
        {PlistValue(1.0e300), PlistValue(2)},
        {PlistValue(1), PlistValue(2), PlistValue(3)},
    };
    for (const PlistValue::Array& value : notAPlace) {
        store.setObjectForKey(
            PlistValue(PlistValue::Dictionary{{"panel 800x600", PlistValue(value)}}),
            StoredWindowPlace::kOriginsKey);
        EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Panel, 800, 600), std::nullopt);
    }
    // A value under kOriginsKey that is not a dictionary reads as no place for every kind and
    // size.
    store.setObjectForKey(PlistValue("places"), StoredWindowPlace::kOriginsKey);
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Panel, 800, 600), std::nullopt);

    // Forty monitor widths are kept one after another. The dictionary must stay within
    // kMostOrigins, and the last one kept must survive.
    for (int width = 1; width <= 40; ++width) {
        StoredWindowPlace::keepOrigin(store, Kind::Window, width, 100, CGPointMake(width, 0));
    }
    EXPECT_LE(store.dictionaryForKey(StoredWindowPlace::kOriginsKey)->size(),
              StoredWindowPlace::kMostOrigins);
    EXPECT_EQ(StoredWindowPlace::origin(store, Kind::Window, 40, 100), CGPointMake(40, 0));
}

}  // namespace
