/*
 * Tests that the window zoom kept in the defaults store reads back as a positive finite number or
 * as 1. They also test that a kept zoom survives flushing the store and reopening it from its
 * file. Each case writes a raw plist value under kKey, so read is tested on values that write
 * would never store.
 */
#include "program/options/StoredWindowZoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/program/session/HostSessionFixture.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/PlistValue.h"

namespace {

using StoredWindowZoomTest = HostSessionFixture;

TEST_F(StoredWindowZoomTest, ReadsBackWhatWasKeptAndOneForAnythingElse) {
    struct Case {
        const char* name;
        double stored;
        CGFloat zoom;
    };
    // Zero, negative and infinite zooms are not zooms; each reads as the default of 1.
    const Case cases[] = {
        {"a zoom", 1.5, 1.5},
        {"zero", 0, 1},
        {"negative", -2, 1},
        {"infinite", std::numeric_limits<double>::infinity(), 1},
    };
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(StoredWindowZoom::read(store), 1);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        store.setObjectForKey(PlistValue(test.stored), StoredWindowZoom::kKey);
        EXPECT_EQ(StoredWindowZoom::read(store), test.zoom);
    }
    // A zoom stored as an integer plist value reads back as that number.
    store.setObjectForKey(PlistValue(2), StoredWindowZoom::kKey);
    EXPECT_EQ(StoredWindowZoom::read(store), 2);
    // A string under the key reads as the default, like any other non-number.
    store.setObjectForKey(PlistValue("big"), StoredWindowZoom::kKey);
    EXPECT_EQ(StoredWindowZoom::read(store), 1);
}

TEST_F(StoredWindowZoomTest, KeepsAZoomAcrossARestartOfTheStore) {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    StoredWindowZoom::write(store, 1.75);
    // Writing NaN keeps nothing, so the 1.75 written before is what must survive the restart.
    StoredWindowZoom::write(store, std::nan(""));
    ASSERT_TRUE(store.synchronize());
    ASSERT_TRUE(store.flush());
    // The session's keyboard holds the store that is replaced.
    stop();
    // Pointing the standard store at the file the session saved to makes the next read come from
    // disk, not from memory.
    NSUserDefaults::setStandardUserDefaultsPath(folder_ + "/defaults.plist");
    EXPECT_EQ(StoredWindowZoom::read(NSUserDefaults::standardUserDefaults()), 1.75);
}

}  // namespace
