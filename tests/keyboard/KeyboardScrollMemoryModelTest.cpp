/*
 * Tests KeyboardScrollMemory on its own, over an NSUserDefaults in a fresh folder and the virtual
 * main run loop. remember() takes the visible index paths and stores a position under
 * lastVisibleSection and lastVisibleItem. restoreOnce() reads that position and runs its callback
 * once, after kInitialScrollDelay. TearDown drops the store before the folder is torn down.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardScrollMemory.h"
#include "platform/foundation/StoreTestFolder.h"
#include "platform/foundation/UnflushedFileOperations.h"

namespace {

// A memory on a store of its own in a fresh folder, on the virtual clock.
class KeyboardScrollMemoryModelTest : public StoreTestFolder {
protected:
    void SetUp() override {
        NSRunLoop::resetMainRunLoop();
        StoreTestFolder::SetUp();
        store_ = std::make_unique<NSUserDefaults>(path_, UnflushedFileOperations::shared());
    }
    void TearDown() override {
        store_.reset();
        StoreTestFolder::TearDown();
    }
    void wait(double seconds) { NSRunLoop::mainRunLoop().advance(seconds); }

    std::unique_ptr<NSUserDefaults> store_;
    int scrolls_ = 0;
};

}  // namespace

TEST_F(KeyboardScrollMemoryModelTest, KeepsTheStartOfTheTopmostSectionShownAndForgetsItWithNone) {
    KeyboardScrollMemory memory(*store_);
    // The smallest section is 3. Because section 4 is also shown, item 0 of section 3 is kept
    // rather than the smallest shown item, 2.
    memory.remember({{3, 5}, {4, 0}, {3, 2}});
    EXPECT_EQ(memory.position(), (NSIndexPath{3, 0}));
    EXPECT_EQ(store_->integerForKey("lastVisibleSection"), 3);
    EXPECT_EQ(store_->integerForKey("lastVisibleItem"), 0);
    // An empty list removes both stored keys rather than writing zeros.
    memory.remember({});
    EXPECT_EQ(store_->objectForKey("lastVisibleSection"), std::nullopt);
    EXPECT_EQ(store_->objectForKey("lastVisibleItem"), std::nullopt);
}

TEST_F(KeyboardScrollMemoryModelTest, ScrollsBackOnceAMomentAfterTheFirstAsking) {
    store_->setObjectForKey(PlistValue(2), "lastVisibleSection");
    store_->setObjectForKey(PlistValue(7), "lastVisibleItem");
    KeyboardScrollMemory memory(*store_);
    EXPECT_FALSE(memory.restored());
    memory.restoreOnce([this] { ++scrolls_; });
    EXPECT_TRUE(memory.restored());
    EXPECT_EQ(memory.position(), (NSIndexPath{2, 7}));
    // At half the delay nothing has run. After a further full delay (1.5 delays in all) the
    // callback has run exactly once, and a second restoreOnce adds no scroll.
    wait(KeyboardScrollMemory::kInitialScrollDelay / 2);
    EXPECT_EQ(scrolls_, 0);
    wait(KeyboardScrollMemory::kInitialScrollDelay);
    EXPECT_EQ(scrolls_, 1);
    memory.restoreOnce([this] { ++scrolls_; });
    wait(1.0);
    EXPECT_EQ(scrolls_, 1);
}

TEST_F(KeyboardScrollMemoryModelTest, NothingStoredOrAMemoryGoneScrollsNowhere) {
    {
        KeyboardScrollMemory memory(*store_);
        memory.restoreOnce([this] { ++scrolls_; });
        EXPECT_EQ(memory.position(), std::nullopt);
    }
    store_->setObjectForKey(PlistValue(1), "lastVisibleSection");
    store_->setObjectForKey(PlistValue(0), "lastVisibleItem");
    {
        KeyboardScrollMemory memory(*store_);
        memory.restoreOnce([this] { ++scrolls_; });
    }
    wait(1.0);
    EXPECT_EQ(scrolls_, 0);
}
