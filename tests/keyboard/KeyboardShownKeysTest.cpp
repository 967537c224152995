/*
 * Checks that keys the installed text measurer cannot draw are left out of the grid and the index
 * strip. The catalogue in memory, its stored copy and the favourites still keep every entry.
 * Expected values come from StoredCatalogue::build on the main bundle's punctuation section, which
 * is the catalogue a fresh store gets. They are compared with what the grid and the keyboard's
 * keyQuery report. One test installs an engine limited to one font family, so TearDown puts the
 * shared engine back for the tests after it.
 */
#include <algorithm>
#include <memory>

#include "drawing/TextMeasurer.h"
#include "foundation/NSBundle.h"
#include "keyboard/CharacterCatalogue.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/StoredCatalogue.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "platform/render/OwnFontConfiguration.h"
#include "render/TextLayoutEngine.h"
#include "uikit/UIFont.h"

namespace {

const std::string kPrivateUseSign = "\uF8FF";
const std::string kBlackSunAsText = "\u2600\uFE0E";

}  // namespace

// What the grid and the index strip show of the catalogue when some keys cannot be drawn.
class KeyboardShownKeysTest : public KeyboardTestFixture {
protected:
    // The base class runs first, so the keyboard is gone before the shared engine is installed
    // again.
    void TearDown() override {
        KeyboardTestFixture::TearDown();
        // The rest of the run measures with the program's own engine again.
        TextMeasurer::install(&TextLayoutEngine::shared());
    }

    // The catalogue as the keyboard builds it on a fresh store.
    static CatalogueContents builtCatalogue() {
        return StoredCatalogue::build(StoredCatalogue::punctuationSection(NSBundle::mainBundle()));
    }

    // Item counts for each grid section, in order, to compare with the drawable-key counts of each
    // catalogue section.
    std::vector<long> gridCounts() const {
        std::vector<long> counts;
        for (long section = 0; section < grid().numberOfSections(); ++section) {
            counts.push_back(grid().numberOfItemsInSection(section));
        }
        return counts;
    }
};

TEST_F(KeyboardShownKeysTest, ThePrivateUseSignIsLeftOutAndItsTitleGivesWayToTheFirstKey) {
    start();
    const CatalogueContents catalogue = builtCatalogue();
    // The checks below depend on section 1 starting with the private use sign, so the test stops
    // here if it does not.
    ASSERT_EQ(catalogue.masterCharacterArray[1].front(), kPrivateUseSign);
    // Only that one key of the section is hidden, so the grid holds the section's size minus one.
    EXPECT_EQ(grid().numberOfItemsInSection(1),
              static_cast<long>(catalogue.masterCharacterArray[1].size()) - 1);
    EXPECT_EQ(keyboard()->keyQuery().textAt({1, 0}), kBlackSunAsText);
    // Section 1's title gives way to its first shown key. The expected titles are the catalogue's
    // with that one entry replaced.
    std::vector<std::string> titles = catalogue.sectionTitlesArray;
    titles[1] = kBlackSunAsText;
    ASSERT_TRUE(keyboard()->indexView()->indexTitles());
    EXPECT_EQ(*keyboard()->indexView()->indexTitles(), titles);
    EXPECT_EQ(keyboard()->indexView()->indexLabels().at(1)->text(), kBlackSunAsText);
}

TEST_F(KeyboardShownKeysTest, TheCatalogueAndTheListsKeepWhatIsNotShown) {
    // The favourites are stored before start so the keyboard loads them, with the hidden sign
    // first.
    store().setObjectForKey(PlistValue::arrayOfStrings({kPrivateUseSign, "a"}),
                            "favoritesCharacterArray");
    start();
    const CatalogueContents catalogue = builtCatalogue();
    // The catalogue as listed and as stored is whole.
    EXPECT_EQ(keyboard()->catalogue().masterCharacterArray(), catalogue.masterCharacterArray);
    EXPECT_EQ(*keyboard()->catalogue().sectionTitlesArray(), catalogue.sectionTitlesArray);
    EXPECT_EQ(keyboard()->catalogue().sectionIndexLookupArray(), catalogue.sectionIndexLookupArray);
    // The stored copy must read as Sound and match the full catalogue, so the hidden keys do not
    // reach the store.
    const StoredCatalogue::Reading stored = StoredCatalogue::read(store());
    ASSERT_EQ(stored.state, StoredCatalogue::State::Sound);
    EXPECT_EQ(stored.contents.masterCharacterArray, catalogue.masterCharacterArray);
    EXPECT_EQ(stored.contents.sectionTitlesArray, catalogue.sectionTitlesArray);
    // The favourites show every entry, drawable or not.
    sendTap(keyboard()->chrome().favoritesKey());
    wait(0.3);
    EXPECT_EQ(grid().numberOfItemsInSection(0), 2);
    EXPECT_EQ(keyboard()->keyQuery().textAt({0, 0}), kPrivateUseSign);
    EXPECT_EQ(store().stringArrayForKey("favoritesCharacterArray"),
              (std::vector<std::string>{kPrivateUseSign, "a"}));
}

TEST_F(KeyboardShownKeysTest, AStoredPositionBeyondTheShorterSectionIsClamped) {
    // The last key of the miscellaneous symbols as the whole catalogue counts them: one
    // beyond the keys shown.
    const long item = static_cast<long>(builtCatalogue().masterCharacterArray[1].size()) - 1;
    store().setObjectForKey(PlistValue(1), "lastVisibleSection");
    store().setObjectForKey(PlistValue(item), "lastVisibleItem");
    start();
    wait(0.2);
    ASSERT_EQ(grid().numberOfItemsInSection(1), item);
    // A positive offset shows that the grid scrolled toward the stored place instead of staying at
    // the top.
    EXPECT_GT(grid().contentOffset().y, 0);
    const auto visible = grid().indexPathsForVisibleItems();
    EXPECT_NE(std::find(visible.begin(), visible.end(), NSIndexPath{1, item - 1}), visible.end());
}

// With a font configuration of one family, the grid shows exactly the keys that the engine
// can draw, while the catalogue stays whole.
TEST_F(KeyboardShownKeysTest, KeysThatTheConfiguredFontsLackAreLeftOut) {
    if (!dejaVuInstalled()) {
        GTEST_SKIP() << "DejaVu Sans is not installed (Debian package " << kDejaVuPackage << ")";
    }
    const OwnFontConfiguration dejaVuOnly({kDejaVuFolder});
    const TextLayoutEngine engine(dejaVuOnly.path());
    // The engine is installed before start, so the grid is built from what this engine can draw.
    TextMeasurer::install(&engine);
    start();
    // Drawability is judged in the font the keys are drawn with.
    const FontDescription font = KeyboardKeySize::keyFont()->fontDescription();
    const CatalogueContents catalogue = builtCatalogue();
    std::vector<long> drawable;
    std::size_t hidden = 0;
    // Counts the drawable keys of each catalogue section and adds up the rest as hidden.
    for (const auto& section : catalogue.masterCharacterArray) {
        drawable.push_back(std::count_if(section.begin(), section.end(), [&](const auto& key) {
            return engine.canDraw(key, font);
        }));
        hidden += section.size() - static_cast<std::size_t>(drawable.back());
    }
    // The grid keeps one section for each catalogue section, each cut down to its drawable keys.
    EXPECT_EQ(gridCounts(), drawable);
    // More than one hidden key means this font configuration hides keys beyond the private use
    // sign.
    EXPECT_GT(hidden, 1u);
    for (long section = 0; section < grid().numberOfSections(); ++section) {
        for (long item = 0; item < grid().numberOfItemsInSection(section); ++item) {
            const std::string key = keyboard()->keyQuery().textAt({section, item}).value_or("?");
            ASSERT_TRUE(engine.canDraw(key, font)) << key;
        }
    }
    // Hiding keys leaves the catalogue whole, both in memory and in the store.
    EXPECT_EQ(keyboard()->catalogue().masterCharacterArray(), catalogue.masterCharacterArray);
    EXPECT_EQ(StoredCatalogue::read(store()).contents.masterCharacterArray,
              catalogue.masterCharacterArray);
    // The keyboard stops while the local engine it measures with still exists. TearDown then
    // installs the shared engine.
    stop();
}
