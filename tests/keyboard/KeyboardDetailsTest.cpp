/*
 * Tests the details plate that tells what a symbol is. It opens over the grid with the symbol, its
 * name, its code points, fact lines and related keys; those keys type on a tap and become
 * favourites on a hold; and it closes when the keyboard moves on. SetUp opens a small
 * SearchIndexFile made by SymbolDetailsIndex, starts the keyboard, and then installs a describer
 * that builds SymbolDetails from that index for each text, so the names and facts expected here
 * come from the fixture's index.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/KeyboardTheme.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "platform/unicodedata/SymbolDetailsIndex.h"
#include "unicodedata/SearchIndexFile.h"
#include "unicodedata/SymbolDetails.h"

namespace {

using Texts = std::vector<std::string>;

// The keyboard with its details told from a small index of names: the almost equal sign,
// the thumbs up with some of its skin tones, and a few more.
class KeyboardDetailsTest : public KeyboardTestFixture {
protected:
    void SetUp() override {
        KeyboardTestFixture::SetUp();
        std::string why;
        // On failure open gives an empty pointer and fills why, which the ASSERT message shows.
        index_ = SearchIndexFile::open(fixture_.path(), why);
        ASSERT_TRUE(index_) << why;
        start();
        // The lambda holds its own copy of the shared pointer, so the index lives as long as the
        // keyboard keeps the describer.
        keyboard()->details().setDescriber(
            [index = index_](const std::string& text) { return SymbolDetails(text, index, {}); });
    }

    KeyboardDetailsView& plate() const { return *keyboard()->details().view(); }
    bool isOpen() const { return keyboard()->details().isOpen(); }

    const Texts& factLines() const { return plate().factLines(); }

    // Titles of the related keys that are not hidden, in order, with an empty string for a key
    // with no title.
    Texts relatedInSight() const {
        Texts texts;
        for (const auto& key : plate().relatedKeys()) {
            if (!key->isHidden()) {
                texts.push_back(key->currentTitle().value_or(""));
            }
        }
        return texts;
    }

    SymbolDetailsIndex fixture_;
    std::shared_ptr<const SearchIndexFile> index_;
};

}  // namespace

TEST_F(KeyboardDetailsTest,
       TellWhatTheSymbolIsOverTheGridAndTheirRelatedKeysTypeAndBecomeFavorites) {
    ASSERT_TRUE(keyboard()->showDetails("≈"));
    ASSERT_TRUE(isOpen());
    UIView* keyboardView = keyboard()->view().get();
    ASSERT_EQ(plate().superview(), keyboardView);
    const CGRect gridFrame = grid().superview()->convertRectToView(grid().frame(), keyboardView);
    // The plate covers exactly the grid's frame, both taken in the keyboard view's coordinates.
    EXPECT_EQ(plate().frame(), gridFrame);

    EXPECT_EQ(plate().symbolLabel().text(), "≈");
    EXPECT_EQ(plate().nameLabel().text(), "almost equal");
    EXPECT_EQ(plate().codePointsLabel().text(), "U+2248");
    EXPECT_EQ(factLines(),
              (Texts{"Category: Math Symbol", "Block: Mathematical Operators", "Script: Common",
                     "Keywords: almost, approximate, approximation, equal"}));
    EXPECT_EQ(relatedInSight(), (Texts{"≉", "≃"}));
    // The plate hides the grid's keys from a tap and from the pointer.
    const CGRect shown = plate().frame();
    // At the plate's centre the key query finds no grid key.
    EXPECT_FALSE(
        keyboard()->keyQuery().keyAt(CGPointMake(CGRectGetMidX(shown), CGRectGetMidY(shown))));

    // A tap on the first related key types it and puts it first among the recents.
    tapAt(centreOf(*plate().relatedKeys()[0]));
    wait(0.3);
    EXPECT_EQ(field_.text(), "≉");
    EXPECT_EQ(keyboard()->lists().recents().front(), "≉");
    // A hold makes a favourite and types nothing.
    driver_->down(centreOf(*plate().relatedKeys()[1]));
    driver_->wait(0.6);
    driver_->up();
    // After the hold, "≃" is the last favourite, the field still holds only the earlier tap, and
    // the plate stays open.
    wait(0.3);
    EXPECT_EQ(keyboard()->lists().favorites().back(), "≃");
    EXPECT_EQ(field_.text(), "≉");
    EXPECT_TRUE(isOpen());

    tapAt(centreOf(*plate().closeKey()));
    EXPECT_FALSE(isOpen());
    // Closing removes the plate from the view tree.
    EXPECT_EQ(plate().superview(), nullptr);
}

TEST_F(KeyboardDetailsTest, TellEachCodePointsFactWhereTheyDifferAndFollowTheAppearance) {
    ASSERT_TRUE(keyboard()->showDetails("👍🏽"));
    const Texts lines = factLines();
    ASSERT_GE(lines.size(), 3u);
    // The two code points differ in category, so the line names each one; they share a block, so
    // that line names it once.
    EXPECT_EQ(lines[0], "Category: U+1F44D Other Symbol, U+1F3FD Modifier Symbol");
    EXPECT_EQ(lines[1], "Block: Miscellaneous Symbols and Pictographs");
    EXPECT_EQ(relatedInSight().front(), "👍");

    keyboard()->setDarkModeEnable(true);
    const KeyboardTheme& dark = KeyboardTheme::dark();
    ASSERT_TRUE(plate().backgroundColor());
    // Switching to dark repaints the open plate with the dark theme's background and foreground.
    EXPECT_EQ(*plate().backgroundColor(), dark.keyboardBackground);
    EXPECT_EQ(*plate().nameLabel().textColor(), dark.foreground);

    // Nothing to tell of no text; the plate shows what it showed.
    EXPECT_FALSE(keyboard()->showDetails(""));
    EXPECT_EQ(keyboard()->details().text(), "👍🏽");
}

TEST_F(KeyboardDetailsTest, CloseWhenTheKeyboardMovesOn) {
    // Each case is one way the keyboard moves on: a mode key, the index strip, the composer key,
    // or the keyboard going away.
    const struct {
        const char* what;
        std::function<void(MyKeyboardViewController&)> act;
    } cases[] = {
        {"a mode key", [](MyKeyboardViewController& k) { sendTap(k.chrome().historyKey()); }},
        {"the index strip",
         [](MyKeyboardViewController& k) {
             k.indexView()->sendActionsForControlEvents(UIControlEventValueChanged);
         }},
        {"the composer",
         [](MyKeyboardViewController& k) { sendTap(k.chrome().customCharButton()); }},
        {"the keyboard going away",
         [](MyKeyboardViewController& k) { k.viewWillDisappear(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(keyboard()->showDetails("≈"));
        // The plate is opened again at the start of every case, so each act is checked on an open
        // plate.
        c.act(*keyboard());
        wait(0.3);
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(plate().superview(), nullptr);
        // Back to the catalogue, with nothing composed, for the next case.
        if (keyboard()->customCharacterEntryActive()) {
            sendTap(keyboard()->characterEditor()->query().key("cancelButton"));
        }
        // The all key and the wait return the grid to the catalogue before the next case.
        sendTap(keyboard()->chrome().allCharsKey());
        wait(0.3);
    }
    // While the composer is open, its keys take the taps: no details open over it.
    sendTap(keyboard()->chrome().customCharButton());
    wait(0.3);
    EXPECT_FALSE(keyboard()->showDetails("≈"));
}
