/*
 * Tests the keyboard controller through KeyboardTestFixture. start() loads the keyboard against
 * the fixture's store and text field, stop() tears it down, tapKey, tapAt and driver_ make
 * touches, and wait() lets the given seconds of animation pass. The tests check that the catalogue
 * is built or read from the store, that taps type text and update the recents, and that the
 * key-press feedback runs its course. They also check the index strip's jumps, the item counts in
 * each mode and how keys are sized. Tests that load more than once call stop() between the start()
 * calls so that each load reads the store afresh.
 */
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/MyKeyboardViewController.h"

#include "keyboard/CharacterCatalogue.h"
#include "keyboard/KeyboardTestFixture.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UIViewAnimationContext.h"

// Adds nothing of its own: every helper used below (start, stop, store, grid, tapKey, tapAt, wait,
// field_, host_, driver_) comes from KeyboardTestFixture.
class MyKeyboardViewControllerTest : public KeyboardTestFixture {};

TEST_F(MyKeyboardViewControllerTest, BuildsTheCatalogueOnFirstLoadAndStoresIt) {
    start();
    const auto& sections = keyboard()->catalogue().masterCharacterArray();
    // With an empty store the catalogue is built with the punctuation section, giving twelve
    // sections; the first of 27 and the last of 13 keys match StoredCatalogue::build in
    // StoredCatalogueTest.
    ASSERT_EQ(sections.size(), 12u);
    EXPECT_EQ(sections[0].size(), 27u);
    EXPECT_EQ(sections[11].size(), 13u);
    for (const char* key :
         {"masterCharacterArray", "sectionTitlesArray", "sectionIndexLookupArray"}) {
        // Names the store key in any failure of the loop's check.
        SCOPED_TRACE(key);
        EXPECT_TRUE(store().objectForKey(key).has_value());
    }
    EXPECT_EQ(grid().numberOfSections(), 12);
}

TEST_F(MyKeyboardViewControllerTest, UsesAStoredCatalogueUnchangedAndRebuildsADamagedOne) {
    // One section of two keys, one title and a lookup to section 0 is small but sound, so start()
    // uses it as it stands instead of building the full catalogue.
    store().setObjectForKey(PlistValue(PlistValue::Array{PlistValue::arrayOfStrings({"x", "y"})}),
                            "masterCharacterArray");
    store().setObjectForKey(PlistValue::arrayOfStrings({"X"}), "sectionTitlesArray");
    store().setObjectForKey(PlistValue(PlistValue::Array{PlistValue(0)}),
                            "sectionIndexLookupArray");
    store().synchronize();
    start();
    EXPECT_EQ(keyboard()->catalogue().masterCharacterArray(),
              (std::vector<std::vector<std::string>>{{"x", "y"}}));
    // stop() lets the next start() read the store again instead of keeping the catalogue it
    // already holds.
    stop();

    // A lookup entry that names no section would send a jump nowhere: rebuilt and stored.
    store().setObjectForKey(PlistValue(PlistValue::Array{PlistValue(5)}),
                            "sectionIndexLookupArray");
    store().synchronize();
    start();
    // Rebuilt at twelve sections, and the rebuild is also written back, as the store's own array
    // shows on the next line.
    EXPECT_EQ(keyboard()->catalogue().masterCharacterArray().size(), 12u);
    EXPECT_EQ(store().arrayForKey("masterCharacterArray")->size(), 12u);
}

TEST_F(MyKeyboardViewControllerTest, ATapInsertsTheKeyOnceAndFrontsTheRecentlyUsedList) {
    start();
    // Section 11 is the web fragments, holding "www" and ".com"; it is scrolled to the top and
    // wait(0) lets the scroll settle before tapKey looks for those keys.
    grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
        {11, 0}, UICollectionViewScrollPositionTop, false);
    wait(0);
    ASSERT_TRUE(tapKey("www"));
    ASSERT_TRUE(tapKey(".com"));
    EXPECT_EQ(field_.text(), "www.com");
    // The last key tapped comes first: ".com" was tapped after "www", so the recents read {".com",
    // "www"}.
    EXPECT_EQ(keyboard()->lists().recents(), (std::vector<std::string>{".com", "www"}));
    // The recents are written to the store under "historyCharacterArray" as soon as a key is
    // tapped, with no further step needed.
    EXPECT_EQ(*store().stringArrayForKey("historyCharacterArray"),
              (std::vector<std::string>{".com", "www"}));

    // A key of a code point with U+FE0E goes in whole, both code points at once.
    grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
        {0, 0}, UICollectionViewScrollPositionTop, false);
    wait(0);
    // Clears the earlier text so that the field holds only the next key's text.
    field_.clear();
    ASSERT_TRUE(tapKey("\u2139\uFE0E"));
    EXPECT_EQ(field_.text(), "\u2139\uFE0E");
}

TEST_F(MyKeyboardViewControllerTest, TheKeyPressFeedbackGrowsAndLeavesAfterItsTwoAnimations) {
    start();
    // Counts the keyboard view's subviews before the tap, so that the feedback view can be told
    // apart and its removal seen.
    const std::size_t before = keyboard()->view()->subviews().size();
    ASSERT_TRUE(tapKey("\u00AE"));
    // The feedback is the view added last, an image of the tapped key.
    const auto feedback =
        std::dynamic_pointer_cast<UIImageView>(keyboard()->view()->subviews().back());
    ASSERT_TRUE(feedback);
    // The model is already at the grown frame; the screen still shows the key at rest.
    const CGRect rest = feedback->presentationFrame();
    // 32 points is the phone's minimum key width (see the sizing test), the width of this narrow
    // sign's key.
    EXPECT_EQ(rest.size.width, 32);
    // 0.03 s after the tap the picture of the key is 1.6 times its size about its centre.
    wait(0.03);
    EXPECT_NEAR(feedback->presentationFrame().size.width, 1.6 * rest.size.width, 0.01);
    EXPECT_NEAR(CGRectGetMidX(feedback->presentationFrame()), CGRectGetMidX(rest), 0.3);
    // At 0.17 s in all the feedback is still shown; by 0.18 s both animations have ended and its
    // view is gone, leaving the count as it was.
    wait(0.14);
    EXPECT_EQ(keyboard()->view()->subviews().size(), before + 1);
    wait(0.01);
    EXPECT_EQ(keyboard()->view()->subviews().size(), before);
}

// The text a key types goes out before the feedback draws the key's picture, so that the
// application has the character without waiting for the drawing.
TEST_F(MyKeyboardViewControllerTest, ATapTypesBeforeItsFeedbackIsDrawn) {
    // Notes how many views the keyboard's view held when the text came.
    class WatchingField : public KeyboardTestTextField {
    public:
        // Keeps a reference to the keyboard's view, which must outlive this field; here both live
        // until the end of the test.
        explicit WatchingField(const UIView& keyboardView) : keyboardView_(keyboardView) {}
        // The base insertText runs first so that text() holds the new text, then the subview count
        // at that moment is noted.
        void insertText(const std::string& text) override {
            KeyboardTestTextField::insertText(text);
            viewsWhenTyped = keyboardView_.subviews().size();
        }
        std::size_t viewsWhenTyped = 0;

    private:
        const UIView& keyboardView_;
    };
    start();
    // The watching field takes the fixture's field_'s place as the host's text document proxy, so
    // that the tap types into it.
    WatchingField field(*keyboard()->view());
    host_->setTextDocumentProxy(&field);
    const std::size_t before = keyboard()->view()->subviews().size();
    ASSERT_TRUE(tapKey("\u00AE"));
    EXPECT_EQ(field.text(), "\u00AE");
    // The count equals the one taken before the tap: when the text arrived, the feedback view had
    // not yet been added.
    EXPECT_EQ(field.viewsWhenTyped, before);
    EXPECT_EQ(keyboard()->view()->subviews().size(), before + 1) << "the feedback came after";
    // field is a local destroyed when the test ends, so the host is pointed back at the fixture's
    // field_ first.
    host_->setTextDocumentProxy(&field_);
}

TEST_F(MyKeyboardViewControllerTest, TheIndexStripJumpsToTheSectionOfItsTitle) {
    start();
    KadoCollectionIndexView& strip = *keyboard()->indexView();
    const auto& labels = strip.indexLabels();
    // Finds the strip's "A" title, which the stored lookup leads to the letters.
    const auto letters = std::find_if(labels.begin(), labels.end(),
                                      [](const auto& label) { return label->text() == "A"; });
    ASSERT_NE(letters, labels.end());
    tapAt(centreOf(**letters));
    const auto keys = visibleKeys();
    ASSERT_FALSE(keys.empty());
    // The letters are section 10 in the catalogue built with the punctuation section, so the first
    // key on screen is the section's first.
    EXPECT_EQ(keys.front().first, (NSIndexPath{10, 0}));
    // The grid's offset sits at the top of that item within a point, so the section is scrolled to
    // the top rather than merely into view.
    EXPECT_NEAR(grid().contentOffset().y,
                grid().layoutAttributesForItemAtIndexPath({10, 0})->frame().origin.y, 1.0);
}

TEST_F(MyKeyboardViewControllerTest, TheIndexStripsFirstTitleScrollsBackToTheTop) {
    start();
    // Section 3 is the longest, at 297 keys; item 200 is far enough down that the offset exceeds
    // 1000 points, so the jump back is a real scroll.
    grid().scrollToItemAtIndexPathAtScrollPositionAnimated(
        {3, 200}, UICollectionViewScrollPositionTop, false);
    wait(0);
    ASSERT_GT(grid().contentOffset().y, 1000);
    const auto& labels = keyboard()->indexView()->indexLabels();
    ASSERT_FALSE(labels.empty());
    tapAt(centreOf(*labels.front()));
    const auto keys = visibleKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().first, (NSIndexPath{0, 0}));
    EXPECT_NEAR(grid().contentOffset().y,
                grid().layoutAttributesForItemAtIndexPath({0, 0})->frame().origin.y, 1.0);
}

// On the slide back to the catalogue the strip is within reach while the grid still shows
// the favourites; its titles name catalogue sections that the grid does not have then.
TEST_F(MyKeyboardViewControllerTest, TheIndexStripDoesNothingWhileTheGridHasNoSuchItem) {
    // One case with no favourites and one with two, so that the favourites grid has no items in
    // one case and a few in the other.
    const std::vector<std::string> lists[] = {{}, {"x", "y"}};
    for (const auto& favorites : lists) {
        SCOPED_TRACE(::testing::Message() << favorites.size() << " favourites");
        start();
        keyboard()->lists().setFavorites(favorites);
        // The favourites key starts a slide; 0.5 s lets it finish before the mode is checked.
        tapAt(centreOf(*keyboard()->chrome().favoritesKey()));
        wait(0.5);
        ASSERT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES);
        // Notes where the favourites grid stands, to show later that the strip moved nothing.
        const CGPoint offset = grid().contentOffset();

        // The all-characters key starts the slide back; the drag below runs across every title of
        // the strip while that slide is still under way.
        tapAt(centreOf(*keyboard()->chrome().allCharsKey()));
        const auto& labels = keyboard()->indexView()->indexLabels();
        ASSERT_FALSE(labels.empty());
        driver_->down(centreOf(*labels.front()));
        for (const auto& label : labels) {
            driver_->move(centreOf(*label));
        }
        driver_->up();
        EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::FAVORITES)
            << "the slide must still be running";
        // The offset is unchanged: no title scrolled the favourites grid.
        EXPECT_EQ(grid().contentOffset(), offset);

        // Another 0.5 s lets the slide back end, after which the mode is the normal catalogue.
        wait(0.5);
        EXPECT_EQ(keyboard()->keyboardState(), KeyboardMode::NORMAL);
        const auto letters = std::find_if(labels.begin(), labels.end(),
                                          [](const auto& label) { return label->text() == "A"; });
        ASSERT_NE(letters, labels.end());
        tapAt(centreOf(**letters));
        EXPECT_EQ(visibleKeys().front().first, (NSIndexPath{10, 0})) << "the strip serves again";
        // stop() ends the keyboard so the next case starts from a fresh load.
        stop();
    }
}

TEST_F(MyKeyboardViewControllerTest, CountsItemsForEveryMode) {
    start();
    // Three recents and two favourites give each mode a different item count.
    keyboard()->lists().setRecents({"a", "b", "c"});
    keyboard()->lists().setFavorites({"x", "y"});
    struct Case {
        KeyboardMode mode;
        long sections;
        long items;
    } cases[] = {{KeyboardMode::NORMAL, 12, 27},
                 {KeyboardMode::HISTORY, 1, 4},
                 {KeyboardMode::FAVORITES, 1, 2},
                 {KeyboardMode::FAVORITES_EDIT, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        keyboard()->setKeyboardState(c.mode);
        EXPECT_EQ(keyboard()->gridSource().numberOfSectionsInCollectionView(&grid()), c.sections);
        EXPECT_EQ(keyboard()->gridSource().collectionViewNumberOfItemsInSection(&grid(), 0),
                  c.items);
    }
    keyboard()->setKeyboardState(KeyboardMode::HISTORY);
    // Item 3 in history is the trash key, whose text is empty.
    EXPECT_EQ(keyboard()->keyQuery().textAt({0, 3}), "");
    keyboard()->lists().setRecents({});
    // With no recents the history shows no items at all, not even the trash key.
    EXPECT_EQ(keyboard()->gridSource().collectionViewNumberOfItemsInSection(&grid(), 0), 0);
}

TEST_F(MyKeyboardViewControllerTest, SizesKeysByTheirTextWithAMinimumAndAMargin) {
    struct Case {
        UIUserInterfaceIdiom idiom;
        CGFloat fontSize, minimum, height;
    } cases[] = {{UIUserInterfaceIdiomPhone, 22, 32, 40}, {UIUserInterfaceIdiomPad, 36, 64, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idiom);
        // The idiom is set before start() so that the keyboard takes its sizes from it when it
        // loads.
        UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
        start();
        auto size = [&](NSIndexPath path) {
            return keyboard()->gridSource().collectionViewLayoutSizeForItemAtIndexPath(
                &grid(), nullptr, path);
        };
        const auto font = UIFont::systemFontOfSize(c.fontSize);
        // A narrow sign gets the minimum width; a long fragment its width and the margin.
        EXPECT_EQ(size({0, 0}), CGSizeMake(c.minimum, c.height));
        const CGFloat fragment = KeyboardKeySize::widthOfStringWithFont("https://", font);
        // Makes sure the fragment is wider than the minimum, so the expectation below really tests
        // the width-plus-margin case.
        ASSERT_GT(fragment + 8, c.minimum + 8);
        EXPECT_EQ(size({11, 1}), CGSizeMake(fragment + 8, c.height));
        // The trash key's empty text has the minimum width.
        keyboard()->lists().setRecents({"a"});
        keyboard()->setKeyboardState(KeyboardMode::HISTORY);
        EXPECT_EQ(size({0, 1}), CGSizeMake(c.minimum, c.height));
        keyboard()->setKeyboardState(KeyboardMode::NORMAL);
        stop();
    }
}

TEST_F(MyKeyboardViewControllerTest, AWrappingTextSpansTheWholeGridOrTheRowBesideTheSideKeys) {
    start();
    keyboard()->lists().setFavorites({"one\ntwo\nthree"});
    keyboard()->lists().setRecents({"one\ntwo\nthree"});
    keyboard()->setKeyboardState(KeyboardMode::HISTORY);
    CGSize size = keyboard()->gridSource().collectionViewLayoutSizeForItemAtIndexPath(
        &grid(), nullptr, {0, 0});
    // In history a text that wraps takes the grid's whole width, and more than one line's height.
    EXPECT_EQ(size.width, grid().frame().size.width);
    EXPECT_GT(size.height, 40);

    // The side keys' holder covers the grid's right edge in the favourites modes; the
    // section's insets (4 points each side in the stored layout) and the holder are left out.
    const CGFloat holder = keyboard()->chrome().rightButtonHolderView()->bounds().size.width;
    ASSERT_GT(holder, 0);
    for (const KeyboardMode mode : {KeyboardMode::FAVORITES, KeyboardMode::FAVORITES_EDIT}) {
        keyboard()->setKeyboardState(mode);
        size = keyboard()->gridSource().collectionViewLayoutSizeForItemAtIndexPath(&grid(), nullptr,
                                                                                   {0, 0});
        // With a holder 40 points wide, for example, on a 320-point grid the key is 320 - 8 - 40 =
        // 272 points wide.
        EXPECT_EQ(size.width, grid().frame().size.width - 8 - holder);
        EXPECT_GT(size.height, 40);
    }
}
