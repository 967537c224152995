#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/CGGeometry.h"
#include "foundation/NSIndexPath.h"
#include "keyboard/KeyboardKeyQuery.h"
#include "keyboard/KeyboardMode.h"
#include "keyboard/editor/CharacterEditorQuery.h"
#include "uikit/UIColor.h"

class KeyboardDetailsView;
class MyKeyboardViewController;
class UIButton;
class UICollectionView;
class UILabel;
class UIView;

// What the program may know of the keyboard, read-only: the keys of the grid
// (KeyboardKeyQuery), the keys around it by name, the index strip's titles, the line above
// the grid, the lists, the search, the focus of the computer's keyboard, the composer's state
// and the details plate. The script's printer and targets, the screen reader's tree and the
// tooltip read it; what they do goes through KeyboardCommands. Views it answers are for
// their frames and states and for a press as a finger gives it, never to be changed.
class KeyboardQuery {
public:
    // The keyboard outlives its query.
    explicit KeyboardQuery(MyKeyboardViewController& keyboard) : keyboard_(keyboard) {}
    KeyboardQuery(const KeyboardQuery&) = delete;
    KeyboardQuery& operator=(const KeyboardQuery&) = delete;

    // Whether the stored view hierarchy gave the keyboard its grid: without one there is
    // nothing to show.
    bool isLoaded() const;
    KeyboardKeyQuery keys() const;
    KeyboardMode mode() const;
    // The grid, for its frame, its sections and their counts.
    UICollectionView* grid() const;
    // The size the grid gives the key at the index path.
    CGSize keySizeAt(const NSIndexPath& indexPath) const;

    // The keys around the grid, the composer's buttons and the details' close key, by the
    // names scripts give them, in the order the script's printer shows them.
    static const std::vector<std::string>& keyNames();
    // The key of that name; none for another name, and none while its part is not there
    // (the details' close key while they are closed).
    UIButton* namedKey(const std::string& name) const;
    // The index strip's label that shows the title, while the strip is shown; none else.
    const UIView* indexTitle(const std::string& title) const;
    // The line above the grid.
    const UILabel* topLabel() const;

    // The appearance: dark or light, and the colour behind the keys.
    bool isDark() const;
    UIColorPtr backgroundColor() const;

    // The person's lists.
    const std::vector<std::string>& recents() const;
    const std::vector<std::string>& favorites() const;

    // The search: whether there is one (the program gave a finder), its query and what it
    // found.
    bool searchAvailable() const;
    const std::string& searchQuery() const;
    const std::vector<std::string>& searchResults() const;

    // The computer's keyboard's focus: in the field, on a key of the grid, or on a key
    // around it.
    bool focusInField() const;
    std::optional<NSIndexPath> focusedKey() const;
    const UIButton* focusedFunctionKey() const;

    // Whether the composer is open, and what it shows (none without a composer).
    bool composerOpen() const;
    std::optional<CharacterEditorQuery> composer() const;
    // The composer's view, for its frame and alpha; none without a composer.
    const UIView* composerView() const;

    // The details plate while it is open, and the symbol it tells of; none while closed.
    const KeyboardDetailsView* openDetails() const;
    const std::string& detailsText() const;

private:
    MyKeyboardViewController& keyboard_;
};
