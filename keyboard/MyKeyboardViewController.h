#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/NSIndexPath.h"
#include "keyboard/KeyRepeat.h"
#include "keyboard/KeyboardBlocks.h"
#include "keyboard/KeyboardCatalogue.h"
#include "keyboard/KeyboardChrome.h"
#include "keyboard/KeyboardCommands.h"
#include "keyboard/KeyboardComposer.h"
#include "keyboard/KeyboardDetails.h"
#include "keyboard/KeyboardFocusController.h"
#include "keyboard/KeyboardGridOwner.h"
#include "keyboard/KeyboardGridSource.h"
#include "keyboard/KeyboardKeyQuery.h"
#include "keyboard/KeyboardListEditor.h"
#include "keyboard/KeyboardMode.h"
#include "keyboard/KeyboardModeMachine.h"
#include "keyboard/KeyboardQuery.h"
#include "keyboard/KeyboardScrollMemory.h"
#include "keyboard/KeyboardSearch.h"
#include "keyboard/MyKeyboardViewControllerDelegate.h"
#include "uikit/UIViewController.h"

class CharacterEditor;
class KadoCollectionIndexView;
class NSLayoutConstraint;
class NSUserDefaults;
class UICollectionView;

// The character keyboard: its grid of keys with the section index beside it, the line of
// text above the grid, the function keys, the recently used and favourite characters and
// the mode that decides what the grid shows. Built from the stored view hierarchy
// "MyKeyboardViewController"; the host creates it and becomes its delegate.
//
// A front over its parts: the catalogue, the lists, the grid source, the chrome, the
// composer, the delete key's repeat and the scroll memory each keep their own state; this
// class wires them to the views, keeps the lifecycle and the mode, and runs the keys'
// actions. The program reaches it only through its two faces: KeyboardCommands for what it
// does to the keyboard and KeyboardQuery for what it reads.
class MyKeyboardViewController : public UIViewController,
                                 public KeyboardCommands,
                                 private KeyboardGridOwner {
public:
    // initWithNibName:bundle:, with the store that keeps the keyboard's state, which
    // outlives the keyboard.
    MyKeyboardViewController(std::string nibName, NSBundle* bundle, NSUserDefaults& store);
    ~MyKeyboardViewController() override;

    MyKeyboardViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(MyKeyboardViewControllerDelegate* delegate) { delegate_ = delegate; }

    // Lifecycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSizeWithTransitionCoordinator(
        CGSize size, UIViewControllerTransitionCoordinator* coordinator) override;

    // The mode.
    KeyboardMode keyboardState() const { return keyboardState_; }
    void setKeyboardState(KeyboardMode state);
    // The mode as a number from outside; one that names no mode counts as NORMAL.
    void setKeyboardState(std::int32_t state);
    // Changes the mode as the mode machine says for the event: the keys' actions, and the
    // host's Escape and find keys.
    void handleModeEvent(KeyboardModeEvent event) override;

    // Appearance.
    bool darkModeEnable() const { return darkModeEnable_; }
    void setDarkModeEnable(bool flag);
    // States the keys around the grid for the mode and the composer.
    void updateButtonState();

    // Whether the custom character editor is open.
    bool customCharacterEntryActive() const { return composer_.isOpen(); }
    // Whether the first layout has read the stored scroll position.
    bool initialScrollDone() const { return scrollMemory_.restored(); }
    // Unicode's blocks, shown in the BROWSE mode and found when first shown.
    KeyboardBlocks& blocks() { return blocks_; }

    // The parts. The catalogue and what of it is shown; the user's two lists (a change
    // made through them shows at the grid's next load); the grid's data source and
    // delegate; the views around the grid.
    KeyboardCatalogue& catalogue() { return catalogue_; }
    KeyboardListEditor& lists() { return lists_; }
    KeyboardGridSource& gridSource() { return gridSource_; }
    // The query and what it found, shown in the grid in the search mode; the host gives it
    // its finder and the typed query.
    KeyboardSearch& search() { return search_; }
    // What a symbol is, over the grid.
    KeyboardDetails& details() { return details_; }
    const KeyboardDetails& details() const { return details_; }
    // Opens the details of a key's text over the grid; false for no text, while the composer
    // is open, or before the grid is loaded.
    bool showDetails(const std::string& text) override;
    const KeyboardChrome& chrome() const { return chrome_; }
    // What those outside the keyboard may know of its keys.
    KeyboardKeyQuery keyQuery();
    // What the program may know of the keyboard.
    const KeyboardQuery& query() const { return query_; }

    // What the program may do to it.
    void closeDetails() override;
    void setSearchQuery(const std::string& query) override;
    void typeIntoSearch(const std::string& text) override;
    void deleteBackwardInSearch() override;
    bool tapKey(const NSIndexPath& indexPath) override;
    void scrollToKey(const NSIndexPath& indexPath) override;
    void tabFocus(bool backward) override;
    bool moveFocus(KeyboardFocusMove move) override;
    bool pressFocusedKey() override;
    bool holdFocusedKey() override;
    void returnFocusToField() override;
    // The keyboard used from the computer's keyboard: which key has the focus, and the
    // keys that move and press it.
    KeyboardFocusController& keyFocus() { return keyFocus_; }

    // Views from the stored hierarchy owned here.
    const std::shared_ptr<UICollectionView>& characterCollectionView() const {
        return characterCollectionView_;
    }
    const std::shared_ptr<KadoCollectionIndexView>& indexView() const { return indexView_; }
    const std::shared_ptr<CharacterEditor>& characterEditor() const { return characterEditor_; }

    // Connections made by the stored view hierarchy.
    bool setValueForKey(const std::any& value, const std::string& key) override;
    Selector methodForSelector(const std::string& name) override;

private:
    // Actions of the keys, connected by the stored view hierarchy.
    void globeKeyPressed(NSObject* sender);
    void backKeyTouchDown(NSObject* sender);
    void backKeyTouchUpInside(NSObject* sender);
    void backKeyTouchUpOutside(NSObject* sender);
    // A touch that the system takes away ends the repeat too: text would otherwise go on
    // being deleted with no finger on the key.
    void backKeyTouchCancel(NSObject* sender);
    void historyKeyPressed(NSObject* sender);
    void favoritesKeyPressed(NSObject* sender);
    void allCharsKeyPressed(NSObject* sender);
    void favoriteEditKeyPressed(NSObject* sender);
    void customCharButtonPressed(NSObject* sender);
    void searchKeyPressed(NSObject* sender);
    void browseKeyPressed(NSObject* sender);
    // The index strip's action.
    void indexViewValueChanged(NSObject* sender);

    // What the grid source asks and tells.
    KeyboardGridContent keyboardGridContent() override;
    CGFloat keyboardGridSideKeysInset() const override;
    void keyboardGridDidTapKey(UICollectionViewCell& cell, const NSIndexPath& indexPath) override;
    void keyboardGridDidHoldKey(QelCollectionViewCell& cell, const NSIndexPath& indexPath) override;
    void keyboardGridWillMoveKey(long from, long to) override;
    void keyboardGridDidEndDragging() override;
    void keyboardGridDidScroll() override;

    void saveLastKeyboardState();
    void loadLastKeyboardState();
    // Scroll position memory: the catalogue's, and the blocks' own.
    KeyboardScrollMemory& scrollMemoryFor(KeyboardMode mode);
    void storeLastScollPosition();
    void scrollToLastLocation();
    void backKeyPressed();
    // The trash key's two taps.
    void clearRecentlyUsedCharacters();
    // A favourite held or composed; nothing is added from the favourites themselves.
    void addNewFavoriteWithCharacter(const std::string& character);
    // Animates the chrome to a mode's layout over 0.2 s; the mode changes when it ends,
    // unless it was changed at once.
    enum class ModeChange { AtTheEnd, AlreadyMade };
    void transitionToMode(KeyboardMode mode, std::function<void()> afterwards, ModeChange change);
    // Gives the composer its views and what its results do here.
    void connectComposer();
    void connectDetails();
    // A related key of the details, tapped or held, as a key of the grid is.
    void typeFromDetails(const std::string& text);
    // Gives the index strip the titles of what is shown, or none until it is found.
    void showIndexTitles(const ShownCatalogue* shown);
    // The strip's titles for the mode: the blocks' in BROWSE, else the catalogue's.
    void showIndexTitlesForMode();
    // Names the block at the top of the grid on the line above it, in BROWSE.
    void showBlockInSight();
    // Shows what the search found, and its query above the grid.
    void searchChanged();
    // Loads the grid again from the lists as they are now.
    void reloadGrid();

    MyKeyboardViewControllerDelegate* delegate_ = nullptr;
    KeyboardMode keyboardState_ = KeyboardMode::NORMAL;
    NSUserDefaults& store_;
    KeyboardCatalogue catalogue_;
    KeyboardListEditor lists_;
    KeyboardGridSource gridSource_{*this};
    KeyboardScrollMemory scrollMemory_;
    KeyboardScrollMemory browseMemory_;
    KeyboardBlocks blocks_;
    bool darkModeEnable_ = false;
    KeyboardComposer composer_;
    KeyboardSearch search_;
    KeyboardDetails details_;
    // Deletes at once and every 0.3 seconds while the delete key is held.
    KeyRepeat backKeyRepeat_{[this] { backKeyPressed(); }};

    KeyboardChrome chrome_;
    KeyboardFocusController keyFocus_{*this};
    std::shared_ptr<UICollectionView> characterCollectionView_;
    std::shared_ptr<KadoCollectionIndexView> indexView_;
    std::shared_ptr<CharacterEditor> characterEditor_;
    std::shared_ptr<NSLayoutConstraint> characterEditorBottomConstraint_;
    KeyboardQuery query_{*this};
};
