#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NSIndexPath.h"
#include "grid/QelCollectionViewCellDelegate.h"
#include "grid/VornReorderableCollectionViewDataSource.h"
#include "grid/VornReorderableCollectionViewDelegateFlowLayout.h"
#include "keyboard/KeyRepeat.h"
#include "keyboard/KeyboardChrome.h"
#include "keyboard/KeyboardComposer.h"
#include "keyboard/KeyboardKeyQuery.h"
#include "keyboard/KeyboardListEditor.h"
#include "keyboard/KeyboardMode.h"
#include "keyboard/KeyboardModeMachine.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/KeyboardScrollMemory.h"
#include "keyboard/MyKeyboardViewControllerDelegate.h"
#include "keyboard/ShownCatalogue.h"
#include "uikit/UIViewController.h"

class CharacterEditor;
class KadoCollectionIndexView;
class NSLayoutConstraint;
class NSUserDefaults;
class UIButton;
class UICollectionView;
class UICollectionViewCell;
class UIControl;
class UIFont;
class UILabel;
class UIImageView;
class UIView;

// The character keyboard: its grid of keys with the section index beside it, the line of
// text above the grid, the function keys, the recently used and favourite characters and
// the mode that decides what the grid shows. Built from the stored view hierarchy
// "MyKeyboardViewController"; the host creates it and becomes its delegate.
class MyKeyboardViewController : public UIViewController,
                                 public VornReorderableCollectionViewDataSource,
                                 public VornReorderableCollectionViewDelegateFlowLayout,
                                 public QelCollectionViewCellDelegate {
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

    // The catalogue.
    const std::vector<std::vector<std::string>>& masterCharacterArray() const {
        return masterCharacterArray_;
    }
    // One shared list, so that the index strip can tell a new list from the one it has.
    using TitlesList = std::shared_ptr<const std::vector<std::string>>;
    const TitlesList& sectionTitlesArray() const { return sectionTitlesArray_; }
    void setSectionTitlesArray(TitlesList titles);
    const std::vector<long>& sectionIndexLookupArray() const { return sectionIndexLookupArray_; }
    // What the grid and the index strip show of the catalogue: the keys and titles that the
    // fonts can draw. Found at the first layout, when the fonts are ready, and kept until
    // the catalogue changes; finding it gives the index strip its titles.
    const ShownCatalogue& shownCatalogue();

    // The mode.
    KeyboardMode keyboardState() const { return keyboardState_; }
    void setKeyboardState(KeyboardMode state);
    // The mode as a number from outside; one that names no mode counts as NORMAL.
    void setKeyboardState(std::int32_t state);

    // The two lists of the user's own, loaded on first read.
    std::vector<std::string>& historyCharacterArray();
    void setHistoryCharacterArray(std::vector<std::string> list);
    std::vector<std::string>& favoritesCharacterArray();
    void setFavoritesCharacterArray(std::vector<std::string> list);
    void recordRecentlyUsedCharacter(const std::string& character);

    // Appearance and chrome.
    bool darkModeEnable() const { return darkModeEnable_; }
    void setDarkModeEnable(bool flag);
    void updateButtonState();

    // Favourites: added by holding a key, with the star feedback.
    void addNewFavoriteWithCharacter(const std::string& character);
    void QelCollectionViewCellDelegateLongPressButtonPressed(QelCollectionViewCell* cell) override;

    // The reorderable layout's questions and notices during a drag of the favourites.
    bool collectionViewCanMoveItemAtIndexPath(UICollectionView* collectionView,
                                              const NSIndexPath& indexPath) override;
    void collectionViewItemAtIndexPathWillMoveToIndexPath(UICollectionView* collectionView,
                                                          const NSIndexPath& from,
                                                          const NSIndexPath& to) override;
    void collectionViewLayoutDidEndDraggingItemAtIndexPath(UICollectionView* collectionView,
                                                           UICollectionViewLayout* layout,
                                                           const NSIndexPath& indexPath) override;

    // The custom character editor.
    bool customCharacterEntryActive() const { return composer_.isOpen(); }

    // Whether the first layout has read the stored scroll position.
    bool initialScrollDone() const { return scrollMemory_.restored(); }

    // Actions of the keys.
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

    // Key sizing. The keys' symbols are set in keyFont, whose size follows the device.
    static std::shared_ptr<UIFont> keyFont();
    static CGFloat widthOfStringWithFont(const std::string& string,
                                         const std::shared_ptr<UIFont>& font);

    // The grid's data source and delegate.
    long numberOfSectionsInCollectionView(UICollectionView* collectionView) override;
    long collectionViewNumberOfItemsInSection(UICollectionView* collectionView,
                                              long section) override;
    std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
        UICollectionView* collectionView, const NSIndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView* collectionView,
                                                const NSIndexPath& indexPath) override;
    CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView* collectionView,
                                                      UICollectionViewLayout* layout,
                                                      const NSIndexPath& indexPath) override;
    // The layout's own section inset, widened on the right in the favourites modes by the
    // side keys' holder, which lies over the grid's right edge there.
    std::optional<UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        UICollectionView* collectionView, UICollectionViewLayout* layout, long section) override;

    // The item text at an index path in the current mode: one rule for counts, cells,
    // sizes and taps. The trash key's text is empty.
    std::string itemTextAtIndexPath(const NSIndexPath& indexPath);
    // What those outside the keyboard may know of its keys, by the rule above.
    KeyboardKeyQuery keyQuery();

    // Views from the stored hierarchy (the grid, the strip and the editor owned; the
    // keys, labels and backdrops held weakly, as the view tree keeps them).
    UIButton* globeKey() const { return chrome_.globeKey(); }
    UIButton* backKey() const { return chrome_.backKey(); }
    UIButton* historyKey() const { return chrome_.historyKey(); }
    UIButton* favoritesKey() const { return chrome_.favoritesKey(); }
    UIButton* allCharsKey() const { return chrome_.allCharsKey(); }
    UIButton* favoriteEditKey() const { return chrome_.favoriteEditKey(); }
    UIButton* customCharButton() const { return chrome_.customCharButton(); }
    UIView* rightButtonHolderView() const { return chrome_.rightButtonHolderView(); }
    UIView* keyboardBackgroundView() const { return chrome_.keyboardBackgroundView(); }
    UILabel* topLabel() const { return chrome_.topLabel(); }
    const std::shared_ptr<UICollectionView>& characterCollectionView() const {
        return characterCollectionView_;
    }
    const std::shared_ptr<KadoCollectionIndexView>& indexView() const { return indexView_; }
    const std::shared_ptr<CharacterEditor>& characterEditor() const { return characterEditor_; }

    // Connections made by the stored view hierarchy.
    bool setValueForKey(const std::any& value, const std::string& key) override;
    Selector methodForSelector(const std::string& name) override;

    // The alpha of the favourite edit key, the custom character key and their backdrop.
    void setSideKeysAlpha(CGFloat alpha);

private:
    // Reads the catalogue from the store, or builds and stores it.
    void setupCharacters();
    void saveLastKeyboardState();
    void loadLastKeyboardState();
    // Sets the line above the grid to the mode's text (NORMAL keeps the text it has).
    void showTopLabelTextForMode(KeyboardMode mode);
    // Writes the favourites to the store as they stand in memory.
    void saveFavoritesCharacterArray();
    void setupUIPositions();
    // Scroll position memory.
    void storeLastScollPosition();
    void scrollToLastLocation();
    // The index strip's action.
    void indexViewValueChanged(NSObject* sender);
    void backKeyPressed();
    static CGSize sizeOfStringWithFontWithMaxWidthWithMaxHeight(const std::string& string,
                                                                const std::shared_ptr<UIFont>& font,
                                                                CGFloat maxWidth,
                                                                CGFloat maxHeight);
    bool isTrashKey(const NSIndexPath& indexPath);
    // The lists' rules that taps and long presses apply.
    void clearRecentlyUsedCharacters();
    void deleteFavoriteAtIndexPath(const std::string& character, const NSIndexPath& indexPath);
    // Animates the chrome to a mode's layout over 0.2 s; the mode changes when it ends.
    void transitionToMode(KeyboardMode mode, std::function<void()> afterwards);
    // Gives the composer its views and what its results do here.
    void connectComposer();
    // Changes the mode as the mode machine says for the event.
    void handleModeEvent(KeyboardModeEvent event);
    // Forgets what was shown of the old catalogue and takes the strip's titles away until
    // the new one is shown.
    void catalogueChanged();
    // What the grid shows in the current mode.
    KeyboardContent content() const;
    // The recently used list as the grid shows it.
    const std::vector<std::string>& shownRecents();
    // Loads the grid again from the lists as they are now.
    void reloadGrid();
    // The width the side keys take from the grid's right edge in the current mode.
    CGFloat sideKeysInset() const;
    // The width of a key whose text wraps: the grid's, or beside the side keys the row's.
    CGFloat wholeRowWidth() const;

    MyKeyboardViewControllerDelegate* delegate_ = nullptr;

    std::vector<std::vector<std::string>> masterCharacterArray_;
    TitlesList sectionTitlesArray_;
    std::vector<long> sectionIndexLookupArray_;
    std::optional<ShownCatalogue> shownCatalogue_;
    std::optional<std::vector<std::string>> shownRecents_;

    KeyboardMode keyboardState_ = KeyboardMode::NORMAL;
    NSUserDefaults& store_;
    KeyboardListEditor lists_;
    KeyboardScrollMemory scrollMemory_;
    bool darkModeEnable_ = false;
    KeyboardComposer composer_;
    // Deletes at once and every 0.3 seconds while the delete key is held.
    KeyRepeat backKeyRepeat_{[this] { backKeyPressed(); }};

    KeyboardChrome chrome_;
    std::shared_ptr<UICollectionView> characterCollectionView_;
    std::shared_ptr<KadoCollectionIndexView> indexView_;
    std::shared_ptr<CharacterEditor> characterEditor_;
    std::shared_ptr<NSLayoutConstraint> characterEditorBottomConstraint_;
};
