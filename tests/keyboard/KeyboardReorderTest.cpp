/*
 * Drives the favourites grid with simulated touches, both in and out of the favourites' editing
 * mode. SetUp stores seven favourites, starts the keyboard and shows them; edit() taps the
 * favourite edit key and waits for the mode to change. The tests read the reorderable layout's
 * selected item and current view, the in-memory list and the stored array. They check that a hold
 * lifts a key without deleting it, that a drag reorders, that the store is written only on drop,
 * and that nothing is dragged outside editing.
 */
#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/grid/VornReorderableCollectionViewFlowLayout.h"

// Reordering the favourites with a finger, in the favourites' editing mode.
class KeyboardReorderTest : public KeyboardTestFixture {
protected:
    void SetUp() override {
        KeyboardTestFixture::SetUp();
        // The favourites are stored before start() so that the keyboard reads them when it starts.
        store().setObjectForKey(PlistValue::arrayOfStrings(favourites), "favoritesCharacterArray");
        start();
        showFavorites();
    }
    void edit() {
        sendTap(keyboard()->chrome().favoriteEditKey());
        wait(0.6);
    }
    VornReorderableCollectionViewFlowLayout& layout() {
        return static_cast<VornReorderableCollectionViewFlowLayout&>(
            *grid().collectionViewLayout());
    }
    // A missing key reads as an empty list.
    std::vector<std::string> storedFavourites() {
        return store()
            .stringArrayForKey("favoritesCharacterArray")
            .value_or(std::vector<std::string>{});
    }

    std::vector<std::string> favourites{"©", "®", "™", "℠", "℗", "№", "℡"};
};

TEST_F(KeyboardReorderTest, AHoldInTheEditingModeLiftsTheKeyAndNeverDeletesIt) {
    edit();
    const auto centre = centreOfKey("©");
    ASSERT_TRUE(centre);
    driver_->down(*centre);
    // A one-second hold selects the key for dragging. Releasing it clears the drag view and must
    // change no list, store or text.
    driver_->wait(1.0);
    EXPECT_TRUE(layout().selectedItemIndexPath());
    driver_->up();
    wait(0.5);
    EXPECT_FALSE(layout().currentView());
    EXPECT_EQ(keyboard()->lists().favorites(), favourites);
    EXPECT_EQ(storedFavourites(), favourites);
    EXPECT_EQ(field_.text(), "");
    // A tap still deletes.
    ASSERT_TRUE(tapKey("®"));
    wait(0.5);
    EXPECT_EQ(keyboard()->lists().favorites(),
              (std::vector<std::string>{"©", "™", "℠", "℗", "№", "℡"}));
}

TEST_F(KeyboardReorderTest, ADraggedKeyMovesItsFavouriteWhichIsStoredOnDropAndKept) {
    edit();
    const auto from = centreOfKey("©");
    const auto to = centreOfKey("№");
    ASSERT_TRUE(from && to);
    driver_->down(*from);
    driver_->wait(0.6);
    // Dragging © onto № in 10 steps over 0.3 s shifts ® through № left by one and puts © at index
    // 5, where № was.
    driver_->drag(*to, 10, 0.3);
    EXPECT_EQ(keyboard()->lists().favorites(),
              (std::vector<std::string>{"®", "™", "℠", "℗", "№", "©", "℡"}));
    // Not stored while the finger is down.
    EXPECT_EQ(storedFavourites(), favourites);
    driver_->up();
    wait(0.5);
    const std::vector<std::string> reordered{"®", "™", "℠", "℗", "№", "©", "℡"};
    EXPECT_EQ(storedFavourites(), reordered);
    std::vector<std::string> shown;
    for (const auto& [path, text] : visibleKeys()) {
        shown.push_back(text);
    }
    EXPECT_EQ(shown, reordered);
    restart();
    EXPECT_EQ(keyboard()->lists().favorites(), reordered);
}

TEST_F(KeyboardReorderTest, OutsideTheEditingModeAHoldIsNoDrag) {
    const auto centre = centreOfKey("™");
    ASSERT_TRUE(centre);
    driver_->down(*centre);
    driver_->wait(0.6);
    EXPECT_FALSE(layout().selectedItemIndexPath());
    // After a 0.6 s hold, an 80-point drag to the right in five steps must neither select nor move
    // anything.
    driver_->drag({centre->x + 80, centre->y}, 5, 0.2);
    driver_->up();
    wait(0.5);
    EXPECT_FALSE(layout().currentView());
    EXPECT_EQ(keyboard()->lists().favorites(), favourites);
}
