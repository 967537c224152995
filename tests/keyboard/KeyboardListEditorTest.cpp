/*
 * Tests the editor that keeps the recently used and favourite character lists in a key-value
 * store. Each test builds a fresh NSUserDefaults in its own folder and may seed
 * "historyCharacterArray" or "favoritesCharacterArray". It then builds a KeyboardListEditor on
 * that store and drives it. Afterwards it checks both the editor's lists and what the store holds,
 * which shows the operations that write at once and those that wait for saveFavorites. Refusals
 * are printed to stderr as one line each, and the tests capture and compare that line whole.
 */
#include "keyboard/KeyboardListEditor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorText.h"
#include "foundation/NSUserDefaults.h"
#include "platform/foundation/StoreTestFolder.h"
#include "platform/foundation/UnflushedFileOperations.h"

namespace {

using Strings = std::vector<std::string>;

// An editor on a store of its own in a fresh folder.
class KeyboardListEditorTest : public StoreTestFolder {
protected:
    void SetUp() override {
        StoreTestFolder::SetUp();
        // The store is built on path_, which StoreTestFolder::SetUp prepares, so the base SetUp
        // must run first.
        store_ = std::make_unique<NSUserDefaults>(path_, UnflushedFileOperations::shared());
    }
    void TearDown() override {
        // The store is released before the base TearDown, so it is gone before its folder is torn
        // down.
        store_.reset();
        StoreTestFolder::TearDown();
    }

    std::unique_ptr<NSUserDefaults> store_;
};

}  // namespace

TEST_F(KeyboardListEditorTest, TheTrashClearsTheRecentsOnlyOnTheSecondTapInARow) {
    store_->setObjectForKey(PlistValue::arrayOfStrings({"x", "y"}), "historyCharacterArray");
    KeyboardListEditor lists(*store_);
    using T = KeyboardListEditor::TrashTap;
    // A first tap only asks and leaves trashTapped set. forgetTrashTap withdraws the question, so
    // the tap after it is again a first one. Only the tap that follows a first tap directly clears
    // the list.
    EXPECT_EQ(lists.tapTrash(), T::AskedAgain);
    EXPECT_TRUE(lists.trashTapped());
    lists.forgetTrashTap();
    EXPECT_EQ(lists.tapTrash(), T::AskedAgain);
    EXPECT_EQ(lists.recents(), (Strings{"x", "y"}));
    EXPECT_EQ(lists.tapTrash(), T::Cleared);
    EXPECT_FALSE(lists.trashTapped());
    EXPECT_TRUE(lists.recents().empty());
    // stringArrayForKey is compared with an empty vector, so the key must hold an empty array
    // rather than no value at all.
    EXPECT_EQ(store_->stringArrayForKey("historyCharacterArray"), Strings{});
    EXPECT_EQ(KeyboardListEditor::messageText(ListMessage::TapTrashAgain),
              "Tap Trash Again To Clear Recents");
}

TEST_F(KeyboardListEditorTest, ATypedTextGoesToTheFrontOnceAndIsWrittenAtOnce) {
    KeyboardListEditor lists(*store_);
    // Each typed text goes to the front, and a repeat moves rather than duplicates. a gives [a], b
    // gives [b, a], and a again gives [a, b].
    for (const char* text : {"a", "b", "a"}) {
        lists.recordTyped(text);
    }
    EXPECT_EQ(lists.recents(), (Strings{"a", "b"}));
    EXPECT_EQ(store_->stringArrayForKey("historyCharacterArray"), (Strings{"a", "b"}));
}

TEST_F(KeyboardListEditorTest, AFavouriteGoesLastOnceAndOneTheListCannotKeepIsToldInOneLine) {
    // This is one character over kLongestEntry, the limit the expected message gives as 1000.
    const std::string tooLong(StoredCharacterList::kLongestEntry + 1, 'x');
    struct Case {
        const char* name;
        std::string text;
        Strings after;
        std::string line;
    };
    // A new text is appended last, and one already held moves to the end: [a, b] plus a gives [b,
    // a]. An empty text is dropped without a line. A text that is too long or holds a control
    // character is refused with one line, and the list is left as it was.
    const Case cases[] = {
        {"a new one", "c", {"a", "b", "c"}, ""},
        {"one already there", "a", {"b", "a"}, ""},
        {"an empty one", "", {"a", "b"}, ""},
        {"a long one",
         tooLong,
         {"a", "b"},
         "glyphboard: a favourite longer than 1000 characters is not kept\n"},
        {"a control character",
         "a\x1b",
         {"a", "b"},
         "glyphboard: the favourite " + ErrorText::quoted("a\x1b") +
             " is not kept: it holds characters a stored file cannot hold\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh editor on the same store and starts from [a, b].
        KeyboardListEditor lists(*store_);
        lists.setFavorites({"a", "b"});
        // Capturing starts just before addFavorite, so only its output is compared, and an empty
        // expected line means nothing was printed.
        testing::internal::CaptureStderr();
        lists.addFavorite(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(lists.favorites(), c.after);
        EXPECT_EQ(store_->stringArrayForKey("favoritesCharacterArray"), c.after);
    }
}

TEST_F(KeyboardListEditorTest, AMovedFavouriteIsWrittenWhenAskedAndADeletedOneAtOnce) {
    store_->setObjectForKey(PlistValue::arrayOfStrings({"a", "b", "c"}), "favoritesCharacterArray");
    KeyboardListEditor lists(*store_);
    // Moving index 0 to 2 removes a from [a, b, c], leaving [b, c], then inserts it at 2, giving
    // [b, c, a]. The store keeps the old order until saveFavorites.
    lists.moveFavorite(0, 2);
    EXPECT_EQ(lists.favorites(), (Strings{"b", "c", "a"}));
    EXPECT_EQ(store_->stringArrayForKey("favoritesCharacterArray"), (Strings{"a", "b", "c"}));
    lists.saveFavorites();
    EXPECT_EQ(store_->stringArrayForKey("favoritesCharacterArray"), (Strings{"b", "c", "a"}));
    // dropFavorite changes only the list in memory, here to [b, a], and the store still holds the
    // saved order. deleteFavorite writes at once, leaving [a] in both.
    lists.dropFavorite("c");
    EXPECT_EQ(store_->stringArrayForKey("favoritesCharacterArray"), (Strings{"b", "c", "a"}));
    lists.deleteFavorite("b");
    EXPECT_EQ(lists.favorites(), Strings{"a"});
    EXPECT_EQ(store_->stringArrayForKey("favoritesCharacterArray"), Strings{"a"});
}

TEST_F(KeyboardListEditorTest, TellsTheChangesAGridMustShowButNotATypedKey) {
    KeyboardListEditor editor(*store_);
    int told = 0;
    // The listener counts calls. Each step resets the count and expects exactly one call or none.
    editor.setChangeListener([&told] { ++told; });
    struct Step {
        const char* what;
        std::function<void()> change;
        bool tells;
    } steps[] = {
        {"typed", [&] { editor.recordTyped("a"); }, false},
        {"recents set",
         [&] {
             editor.setRecents({"b", "c"});
         },
         true},
        {"trash asks again", [&] { editor.tapTrash(); }, false},
        {"trash clears", [&] { editor.tapTrash(); }, true},
        {"favourites set",
         [&] {
             editor.setFavorites({"x", "y"});
         },
         true},
        {"favourite added", [&] { editor.addFavorite("z"); }, true},
        {"favourite moved", [&] { editor.moveFavorite(0, 2); }, true},
        {"favourite dropped", [&] { editor.dropFavorite("y"); }, true},
        {"favourite deleted", [&] { editor.deleteFavorite("x"); }, true},
        {"favourites saved", [&] { editor.saveFavorites(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        told = 0;
        step.change();
        EXPECT_EQ(told, step.tells ? 1 : 0);
    }
    // Setting gives [x, y], adding gives [x, y, z], moving 0 to 2 gives [y, z, x], dropping y
    // gives [z, x], and deleting x leaves [z].
    EXPECT_EQ(editor.favorites(), Strings{"z"});
}

TEST_F(KeyboardListEditorTest, AFullFavouritesListRefusesANewOneInOneLineAndKeepsTheOthers) {
    Strings full;
    // The 2000 entries "0" to "1999" fill the list to the limit the message names.
    for (int i = 0; i < 2000; ++i) {
        full.push_back(std::to_string(i));
    }
    store_->setObjectForKey(PlistValue::arrayOfStrings(full), "favoritesCharacterArray");
    KeyboardListEditor lists(*store_);
    testing::internal::CaptureStderr();
    lists.addFavorite("new");
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error,
              "glyphboard: the favourites hold 2000 characters, as many as they can; delete one "
              "to make room\n");
    EXPECT_EQ(lists.favorites(), full);
    // One it holds still moves to the end, and a deletion makes room.
    lists.addFavorite("0");
    EXPECT_EQ(lists.favorites().back(), "0");
    lists.deleteFavorite("1");
    lists.addFavorite("new");
    EXPECT_EQ(lists.favorites().back(), "new");
    EXPECT_EQ(lists.favorites().size(), 2000u);
}
