/*
 * Tests the keyboard's search in two layers. The first is the KeyboardSearch model alone, which
 * edits its query by whole characters, asks a Finder callback for keys and tells a listener of
 * each change. The second is the whole flow through the keyboard: the magnifier enters the search
 * mode, found keys type and become favourites, and escape gives back the catalogue at its old
 * place. TableFinder answers as a Finder from a fixed map and counts its calls. The flow tests
 * call startWithFinder, because a keyboard with no finder hides the magnifier.
 */
#include "keyboard/KeyboardSearch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "keyboard/KeyboardTestFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Finds from a fixed table by whole query, counting the questions.
struct TableFinder {
    std::map<std::string, Strings> table;
    int asked = 0;

    // The lambda captures this, so the TableFinder must outlive every search it is given to. A
    // query missing from the table yields an empty list.
    KeyboardSearch::Finder finder() {
        return [this](const std::string& query) {
            ++asked;
            const auto found = table.find(query);
            return found == table.end() ? Strings{} : found->second;
        };
    }
};

}  // namespace

TEST(KeyboardSearch, EditsTheQueryByCharactersAndAsksOnlyForOneWithText) {
    // Keys are whole queries. "é" is two bytes and "é→" is five, so deleting the arrow must remove
    // three bytes at once to reach the "é" entry again.
    TableFinder finder{{{"é", {"e1"}}, {"é→", {"x"}}}};
    KeyboardSearch search;
    int told = 0;
    search.setChangeListener([&told] { ++told; });
    // Without a finder the query is kept and nothing is found.
    search.typeText("é");
    EXPECT_EQ(search.results(), Strings{});
    search.setQuery({});
    search.setFinder(finder.finder());
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string query;
        Strings results;
    } steps[] = {
        {"type a two-byte letter", [&] { search.typeText("é"); }, "é", {"e1"}},
        {"type a three-byte arrow", [&] { search.typeText("→"); }, "é→", {"x"}},
        {"delete the arrow whole", [&] { search.deleteBackward(); }, "é", {"e1"}},
        {"delete the letter whole", [&] { search.deleteBackward(); }, "", {}},
        {"delete from nothing", [&] { search.deleteBackward(); }, "", {}},
    };
    for (const Step& step : steps) {
        // All five steps share the checks below, so the trace names the step that failed.
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(search.query(), step.query);
        EXPECT_EQ(search.results(), step.results);
    }
    // The empty query was never asked for, and an unchanged one is not told.
    EXPECT_EQ(finder.asked, 3);
    // Four of the five steps change the query, so two of the six notices come from the calls made
    // before the loop.
    EXPECT_EQ(told, 6);
}

class KeyboardSearchFlowTest : public KeyboardTestFixture {
protected:
    // The finder is set after start, so updateButtonState runs again to bring the magnifier in
    // line with it.
    void startWithFinder() {
        start();
        keyboard()->search().setFinder(finder_.finder());
        keyboard()->updateButtonState();
    }
    Strings shownKeys() const {
        Strings keys;
        for (const auto& [path, text] : visibleKeys()) {
            keys.push_back(text);
        }
        return keys;
    }
    std::string topLine() const { return keyboard()->chrome().topLabel()->text(); }

    // Deleting the last r of "arr" gives "ar", whose one key differs from the two of "arr", so
    // each edit shows in the grid.
    TableFinder finder_{{{"arr", {"\u2192", "\u21D2"}}, {"ar", {"\u00AE"}}}};
};

TEST_F(KeyboardSearchFlowTest, FoundKeysTypeAndBecomeFavouritesAndEscapeGivesTheCatalogueBack) {
    startWithFinder();
    // Scrolling away from the start first lets the check after escape prove that the position is
    // given back rather than reset.
    grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
        {5, 0}, UICollectionViewScrollPositionTop, false);
    wait(0);
    const NSIndexPath top = visibleKeys().front().first;

    UIButton* magnifier = keyboard()->chrome().searchKey();
    ASSERT_NE(magnifier, nullptr);
    ASSERT_FALSE(magnifier->isHidden());
    tapAt(centreOf(*magnifier));
    wait(0.3);
    ASSERT_EQ(keyboard()->keyboardState(), KeyboardMode::SEARCH);
    EXPECT_EQ(topLine(), "Type to search");
    EXPECT_EQ(shownKeys(), Strings{});

    // The query goes into the search model directly, not through key taps. The top line and the
    // grid follow it once the run loop turns.
    keyboard()->search().typeText("arr");
    wait(0);
    EXPECT_EQ(topLine(), "arr");
    EXPECT_EQ(shownKeys(), (Strings{"\u2192", "\u21D2"}));
    keyboard()->search().deleteBackward();
    wait(0);
    EXPECT_EQ(topLine(), "ar");
    EXPECT_EQ(shownKeys(), Strings{"\u00AE"});
    // Typing the r again brings back both keys of "arr" for the tap and the hold that follow.
    keyboard()->search().typeText("r");
    wait(0);

    ASSERT_TRUE(tapKey("\u2192"));
    wait(0.3);
    EXPECT_EQ(field_.text(), "\u2192");
    EXPECT_EQ(keyboard()->lists().recents().front(), "\u2192");
    ASSERT_TRUE(holdKey("\u21D2"));
    wait(0.6);
    EXPECT_EQ(keyboard()->lists().favorites().back(), "\u21D2");
    // Typing and holding leave the results where they are.
    EXPECT_EQ(shownKeys(), (Strings{"\u2192", "\u21D2"}));

    keyboard()->handleModeEvent(KeyboardModeEvent::EscapeKey);
    wait(0.3);
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::NORMAL);
    EXPECT_EQ(visibleKeys().front().first, top);
    // The next search starts afresh.
    EXPECT_EQ(keyboard()->search().query(), "");
    keyboard()->handleModeEvent(KeyboardModeEvent::SearchKey);
    wait(0.3);
    EXPECT_EQ(topLine(), "Type to search");
}

TEST_F(KeyboardSearchFlowTest, WithoutAFinderTheMagnifierIsHiddenAndASearchNeverComesBack) {
    start();
    ASSERT_NE(keyboard()->chrome().searchKey(), nullptr);
    EXPECT_TRUE(keyboard()->chrome().searchKey()->isHidden());
    // The restarted host is given no finder, so the stored SEARCH state is not restored.
    store().setObjectForKey(PlistValue("SEARCH"), "lastKeyboardState");
    restart();
    EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::NORMAL);
}
