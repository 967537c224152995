/*
 * Checks how StoredWindowZoom reads and writes a window zoom under its key in NSUserDefaults.
 * Reading gives back a stored finite positive number, and 1 for anything else. A written zoom must
 * survive flushing the store and opening a new one from the same file.
 */
#include "program/StoredWindowZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/program/HostSessionFixture.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/PlistValue.h"

namespace {

using StoredWindowZoomTest = HostSessionFixture;

TEST_F(StoredWindowZoomTest, ReadsBackWhatWasKeptAndOneForAnythingElse) {
    struct Case {
        const char* name;
        std::optional<PlistValue> stored;
        CGFloat zoom;
    };
    // Zero, negative, infinite and text values all read as 1, while a whole-number PlistValue
    // reads as its number.
    const Case cases[] = {
        {"nothing stored", std::nullopt, 1},
        {"a zoom", PlistValue(1.5), 1.5},
        {"a whole number", PlistValue(2), 2},
        {"a text", PlistValue("big"), 1},
        {"zero", PlistValue(0.0), 1},
        {"negative", PlistValue(-2.0), 1},
        {"infinite", PlistValue(std::numeric_limits<double>::infinity()), 1},
    };
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All the cases write to one store in turn under the same key before reading it back.
        store.setObjectForKey(test.stored, StoredWindowZoom::kKey);
        EXPECT_EQ(StoredWindowZoom::read(store), test.zoom);
    }
}

TEST_F(StoredWindowZoomTest, KeepsAZoomAcrossARestartOfTheStore) {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    StoredWindowZoom::write(store, 1.75);
    // Writing NaN must leave 1.75 in place, since the read after the restart expects 1.75.
    StoredWindowZoom::write(store, std::nan(""));
    // synchronize and flush must both succeed, so the value is on disk before the store is
    // replaced.
    ASSERT_TRUE(store.synchronize());
    ASSERT_TRUE(store.flush());
    // The session's keyboard holds the store that is replaced.
    stop();
    // Pointing the standard store at the fixture's defaults.plist makes a new store, which can
    // only get 1.75 from the file flushed above.
    NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist");
    EXPECT_EQ(StoredWindowZoom::read(NSUserDefaults::standardUserDefaults()), 1.75);
}

}  // namespace
