/*
 * Reads the keyboard controller's state: each accessor forwards to the controller, its chrome,
 * lists, search, key focus, details or character editor. Keys can be reached by name. Chrome keys
 * are found through a table of getter pointers, the details close key through the open details
 * view, and any other name through the composer's query. Accessors that depend on views that may
 * be absent (grid, background, index strip, details, composer) give null, zero or none while those
 * views are missing.
 */
#include "keyboard/KeyboardQuery.h"

#include <utility>

#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"

namespace {

// The keys around the grid, where the chrome keeps them.
using ChromeKey = UIButton* (KeyboardChrome::*)() const;
// Maps each chrome key's name to the KeyboardChrome getter that returns it. namedKey calls the
// getter on the current chrome, and keyNames lists the names in this order.
constexpr std::pair<const char*, ChromeKey> kChromeKeys[] = {
    {"globeKey", &KeyboardChrome::globeKey},
    {"backKey", &KeyboardChrome::backKey},
    {"historyKey", &KeyboardChrome::historyKey},
    {"favoritesKey", &KeyboardChrome::favoritesKey},
    {"allCharsKey", &KeyboardChrome::allCharsKey},
    {"favoriteEditKey", &KeyboardChrome::favoriteEditKey},
    {"customCharButton", &KeyboardChrome::customCharButton},
    {"searchKey", &KeyboardChrome::searchKey},
    {"browseKey", &KeyboardChrome::browseKey},
};
// The composer's buttons, which its query names.
constexpr const char* kComposerKeys[] = {"cancelButton",     "okButton",    "leftArrowButton",
                                         "rightArrowButton", "spaceButton", "pasteButton"};
// Resolved only while the details view is open.
constexpr const char* kDetailsCloseKey = "detailsCloseKey";

}  // namespace

// The grid is only there once the controller has created its collection view.
bool KeyboardQuery::isLoaded() const {
    return keyboard_.characterCollectionView() != nullptr;
}

KeyboardKeyQuery KeyboardQuery::keys() const {
    return keyboard_.keyQuery();
}

KeyboardMode KeyboardQuery::mode() const {
    return keyboard_.keyboardState();
}

UICollectionView* KeyboardQuery::grid() const {
    return keyboard_.characterCollectionView().get();
}

// Asks the grid's data source for the size it gives the layout at the index path. Gives zero while
// there is no grid.
CGSize KeyboardQuery::keySizeAt(const NSIndexPath& indexPath) const {
    UICollectionView* grid = this->grid();
    if (!grid) {
        return CGSizeZero;
    }
    return keyboard_.gridSource().collectionViewLayoutSizeForItemAtIndexPath(
        grid, grid->collectionViewLayout().get(), indexPath);
}

// Built once, on the first call: the chrome keys, then the composer keys, then the details close
// key. A name is listed whether or not its key exists at the moment.
const std::vector<std::string>& KeyboardQuery::keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, key] : kChromeKeys) {
            all.emplace_back(name);
        }
        all.insert(all.end(), std::begin(kComposerKeys), std::end(kComposerKeys));
        all.emplace_back(kDetailsCloseKey);
        return all;
    }();
    return names;
}

// Tries the chrome names first, then the details close key. Any other name goes to the composer,
// and gives null when there is no composer.
UIButton* KeyboardQuery::namedKey(const std::string& name) const {
    for (const auto& [keyName, key] : kChromeKeys) {
        if (name == keyName) {
            return (keyboard_.chrome().*key)();
        }
    }
    if (name == kDetailsCloseKey) {
        const KeyboardDetailsView* details = openDetails();
        return details ? details->closeKey().get() : nullptr;
    }
    const std::optional<CharacterEditorQuery> composer = this->composer();
    return composer ? composer->key(name) : nullptr;
}

// Gives only a label with exactly that title that is not hidden. Gives null when the strip is
// absent, is not shown in a window, or has no such label.
const UIView* KeyboardQuery::indexTitle(const std::string& title) const {
    const auto& strip = keyboard_.indexView();
    if (!strip || !strip->isShownInWindow()) {
        return nullptr;
    }
    for (const auto& label : strip->indexLabels()) {
        if (label && label->text() == title && !label->isHidden()) {
            return label.get();
        }
    }
    return nullptr;
}

const UILabel* KeyboardQuery::topLabel() const {
    return keyboard_.chrome().topLabel();
}

bool KeyboardQuery::isDark() const {
    return keyboard_.darkModeEnable();
}

// Null when the chrome has no background view.
UIColorPtr KeyboardQuery::backgroundColor() const {
    const UIView* background = keyboard_.chrome().keyboardBackgroundView();
    return background ? background->backgroundColor() : nullptr;
}

const std::vector<std::string>& KeyboardQuery::recents() const {
    return keyboard_.lists().recents();
}

const std::vector<std::string>& KeyboardQuery::favorites() const {
    return keyboard_.lists().favorites();
}

bool KeyboardQuery::searchAvailable() const {
    return keyboard_.search().available();
}

const std::string& KeyboardQuery::searchQuery() const {
    return keyboard_.search().query();
}

const std::vector<std::string>& KeyboardQuery::searchResults() const {
    return keyboard_.search().results();
}

bool KeyboardQuery::focusInField() const {
    return keyboard_.keyFocus().inField();
}

std::optional<NSIndexPath> KeyboardQuery::focusedKey() const {
    return keyboard_.keyFocus().focusedKey();
}

const UIButton* KeyboardQuery::focusedFunctionKey() const {
    return keyboard_.keyFocus().focusedFunctionKey();
}

bool KeyboardQuery::composerOpen() const {
    return keyboard_.customCharacterEntryActive();
}

// Wraps the editor's query only while an editor object exists.
std::optional<CharacterEditorQuery> KeyboardQuery::composer() const {
    const auto& editor = keyboard_.characterEditor();
    return editor ? std::optional<CharacterEditorQuery>(editor->query()) : std::nullopt;
}

const UIView* KeyboardQuery::composerView() const {
    return keyboard_.characterEditor().get();
}

// The view is given only while the details report themselves open.
const KeyboardDetailsView* KeyboardQuery::openDetails() const {
    return keyboard_.details().isOpen() ? keyboard_.details().view().get() : nullptr;
}

// Reads the details' text whether or not they are open.
const std::string& KeyboardQuery::detailsText() const {
    return keyboard_.details().text();
}
