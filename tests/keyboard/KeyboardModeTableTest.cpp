/*
 * Checks KeyboardModeTable's facts for each mode. These are the stored name and its parsing back,
 * integer conversion, the top line's text and each mode's row. A row gives the content, whether
 * keys can be edited, the chrome's layout and whether the mode keys are enabled. Values outside
 * the enumeration fall back to NORMAL. With the keyboard fixture, it also checks the top line
 * after a restart and setting the mode from an integer. A test catalogue then checks that labels
 * and list messages pass through Localization while stored names stay untranslated.
 */
#include "keyboard/KeyboardModeTable.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "foundation/Localization.h"
#include "keyboard/KeyboardListEditor.h"
#include "keyboard/KeyboardTestFixture.h"

TEST(KeyboardModeTable, NamesEveryModeAndReadsNamesAndNumbersBack) {
    using M = KeyboardMode;
    struct Case {
        M mode;
        const char* name;
        std::optional<M> restored;
        std::optional<std::string> label;
    };
    // FAVORITES_EDIT is restored as FAVORITES and SEARCH as NORMAL. NORMAL and BROWSE have no
    // fixed top line.
    const Case cases[] = {
        {M::NORMAL, "NORMAL", M::NORMAL, std::nullopt},
        {M::HISTORY, "HISTORY", M::HISTORY, "Recently Used"},
        {M::FAVORITES, "FAVORITES", M::FAVORITES, "Tap and hold keys to add favorites."},
        {M::FAVORITES_EDIT, "FAVORITES_EDIT", M::FAVORITES,
         "Tap to delete. Tap, hold and drag to reorder."},
        {M::SEARCH, "SEARCH", M::NORMAL, "Type to search"},
        // The line names the block in sight, which the table cannot know.
        {M::BROWSE, "BROWSE", M::BROWSE, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(KeyboardModeTable::storedName(c.mode), c.name);
        EXPECT_EQ(KeyboardModeTable::restoredMode(c.name), c.restored);
        EXPECT_EQ(KeyboardModeTable::modeFromInteger(static_cast<std::int64_t>(c.mode)), c.mode);
        EXPECT_EQ(KeyboardModeTable::topLabelText(c.mode), c.label);
    }
    // Names must match exactly, so "normal" and an empty name are refused. The integers -1 and 6
    // name no mode, and a storedName for mode 9 falls back to "NORMAL".
    EXPECT_FALSE(KeyboardModeTable::restoredMode("normal"));
    EXPECT_FALSE(KeyboardModeTable::restoredMode(""));
    EXPECT_FALSE(KeyboardModeTable::modeFromInteger(-1));
    EXPECT_FALSE(KeyboardModeTable::modeFromInteger(6));
    EXPECT_STREQ(KeyboardModeTable::storedName(static_cast<KeyboardMode>(9)), "NORMAL");
}

TEST(KeyboardModeTable, EachModesRowSaysWhatItShowsAndWhereItPutsTheChrome) {
    using M = KeyboardMode;
    using C = KeyboardContent;
    struct Case {
        M mode;
        C content;
        bool editable;
        bool sideKeysOverGrid;
        double sideKeysAlpha;
        std::optional<double> topLabelTop;
        bool modeKeysEnabled;
    };
    // Only the two favourites modes put the side keys over the grid at full alpha. Only the
    // editing mode allows editing and disables the mode keys. Only NORMAL has no top-line
    // position.
    const Case cases[] = {
        {M::NORMAL, C::Catalogue, false, false, 0.0, std::nullopt, true},
        {M::HISTORY, C::RecentlyUsed, false, false, 0.0, 3.0, true},
        {M::FAVORITES, C::Favorites, false, true, 1.0, 3.0, true},
        {M::FAVORITES_EDIT, C::Favorites, true, true, 1.0, 3.0, false},
        {M::SEARCH, C::SearchResults, false, false, 0.0, 3.0, true},
        {M::BROWSE, C::UnicodeBlocks, false, false, 0.0, 3.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyboardModeTable::storedName(c.mode));
        const KeyboardModeRow& row = KeyboardModeTable::row(c.mode);
        EXPECT_EQ(row.mode, c.mode);
        EXPECT_EQ(row.content, c.content);
        EXPECT_EQ(row.keysEditable, c.editable);
        EXPECT_EQ(row.sideKeysOverGrid, c.sideKeysOverGrid);
        EXPECT_EQ(row.layout.sideKeysAlpha, c.sideKeysAlpha);
        EXPECT_EQ(row.layout.topLabelTop, c.topLabelTop);
        EXPECT_EQ(row.keys.modeKeysEnabled, c.modeKeysEnabled);
    }
    // A mode outside the enumeration gets the very same row object as NORMAL, as the address
    // comparison shows.
    EXPECT_EQ(&KeyboardModeTable::row(static_cast<M>(9)), &KeyboardModeTable::row(M::NORMAL));
}

class KeyboardModeRestartTest : public KeyboardTestFixture {};

TEST_F(KeyboardModeRestartTest, TheLineAboveTheGridNamesTheModeTheKeyboardComesBackIn) {
    struct Case {
        const char* stored;
        const char* label;
    };
    const Case cases[] = {
        {"FAVORITES", "Tap and hold keys to add favorites."},
        {"FAVORITES_EDIT", "Tap and hold keys to add favorites."},
        {"HISTORY", "Recently Used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setObjectForKey(PlistValue(c.stored), "lastKeyboardState");
        start();
        EXPECT_EQ(keyboard()->chrome().topLabel()->text(), c.label);
        stop();
    }
}

TEST_F(KeyboardModeRestartTest, ANumberThatNamesNoModeCountsAsNormal) {
    start();
    // 2 gives FAVORITES. 7 names no mode, so it gives NORMAL, and NORMAL is written to the store.
    keyboard()->setKeyboardState(std::int32_t{2});
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
    keyboard()->setKeyboardState(std::int32_t{7});
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::NORMAL);
    EXPECT_EQ(store().stringForKey("lastKeyboardState"), "NORMAL");
}

namespace {

const char* topLineCatalogue(const char* english) {
    const std::map<std::string, const char*> kTranslations{
        {"Recently Used", "Zuletzt verwendet"},
        {"Tap Trash Again To Clear Recents", "Zum Leeren erneut auf den Papierkorb tippen"},
        {"glyphboard: the favourite %1 is not kept: it holds characters a stored file "
         "cannot hold",
         "glyphboard: der Favorit %1 wird nicht behalten"}};
    const auto found = kTranslations.find(english);
    // Text without a translation comes back unchanged, so untranslated text passes through as
    // English.
    return found == kTranslations.end() ? english : found->second;
}

}  // namespace

TEST(KeyboardModeTable, TheTopLineAndTheListMessagesAreShownInThePersonsLanguage) {
    // Localization is started before the calls and stopped after them, so the values are captured
    // while it runs. The last check, made after stopping, gets English back.
    Localization::startForTesting(&topLineCatalogue);
    const std::optional<std::string> history =
        KeyboardModeTable::topLabelText(KeyboardMode::HISTORY);
    const std::string trash = KeyboardListEditor::messageText(ListMessage::TapTrashAgain);
    // The %1 in the translated message is replaced by the quoted argument.
    const std::string favourite =
        KeyboardListEditor::messageText(ListMessage::FavoriteUnstorable, "\"x\"");
    Localization::stopForTesting();
    EXPECT_EQ(history, "Zuletzt verwendet");
    EXPECT_EQ(trash, "Zum Leeren erneut auf den Papierkorb tippen");
    EXPECT_EQ(favourite, "glyphboard: der Favorit \"x\" wird nicht behalten");
    // The stored name of a mode is the store's, never translated.
    EXPECT_STREQ(KeyboardModeTable::storedName(KeyboardMode::HISTORY), "HISTORY");
    EXPECT_EQ(KeyboardModeTable::topLabelText(KeyboardMode::HISTORY), "Recently Used");
}
