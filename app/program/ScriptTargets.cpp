/*
 * Resolves the names and texts a script uses into keyboard keys, points in the keyboard view and
 * grid index paths. Names that are not known fail with kBadLine; targets that are known but not
 * shown fail with kNotOnScreen. Touch targets require the keyboard to be loaded and shown, while
 * `gridItem` requires only a loaded grid. `keyNames` and `namedKey` share one vocabulary, which
 * print's keys listing also walks.
 */
#include "program/ScriptTargets.h"

#include <algorithm>

#include "editor/CharacterEditor.h"
#include "foundation/ErrorText.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"
#include "program/ScriptArguments.h"
#include "program/ScriptFailure.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"

namespace {

MyKeyboardViewController& keyboardOf(const HostSession& session) {
    MyKeyboardViewController* keyboard = session.keyboard();
    // Touch targets need more than a loaded keyboard: the session must also be showing it as the
    // input view.
    if (!keyboard || !session.showsKeyboard()) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, "the keyboard is not on screen");
    }
    return *keyboard;
}

// Takes the view's own centre and converts it into keyboard-view coordinates.
CGPoint centreInKeyboard(const HostSession& session, const UIView& view) {
    const CGRect bounds = view.bounds();
    return view.convertPointToView(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)),
                                   session.keyboardView());
}

std::string quoted(const std::string& text) {
    return ErrorText::quoted(text);
}

}  // namespace

const std::vector<std::string>& ScriptTargets::keyNames() {
    // Each name here is resolved by `namedKey`; the order is also the member order of print's keys
    // output.
    static const std::vector<std::string> names = {
        "globeKey",         "backKey",         "historyKey",       "favoritesKey",
        "allCharsKey",      "favoriteEditKey", "customCharButton", "searchKey",
        "browseKey",        "cancelButton",    "okButton",         "leftArrowButton",
        "rightArrowButton", "spaceButton",     "pasteButton",      "detailsCloseKey"};
    return names;
}

UIButton* ScriptTargets::namedKey(const MyKeyboardViewController& keyboard,
                                  const std::string& name) {
    using KeyboardKey = UIButton* (KeyboardChrome::*)() const;
    using EditorKey = UIButton* (CharacterEditor::*)() const;
    // Chrome keys are always resolvable through the keyboard chrome.
    static const std::pair<const char*, KeyboardKey> keyboardKeys[] = {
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
    // Editor keys resolve to null whenever no character editor exists.
    static const std::pair<const char*, EditorKey> editorKeys[] = {
        {"cancelButton", &CharacterEditor::cancelButton},
        {"okButton", &CharacterEditor::okButton},
        {"leftArrowButton", &CharacterEditor::leftArrowButton},
        {"rightArrowButton", &CharacterEditor::rightArrowButton},
        {"spaceButton", &CharacterEditor::spaceButton},
        {"pasteButton", &CharacterEditor::pasteButton},
    };
    for (const auto& [keyName, accessor] : keyboardKeys) {
        if (name == keyName) {
            return (keyboard.chrome().*accessor)();
        }
    }
    const CharacterEditor* editor = keyboard.characterEditor().get();
    for (const auto& [keyName, accessor] : editorKeys) {
        if (name == keyName) {
            return editor ? (editor->*accessor)() : nullptr;
        }
    }
    const auto& details = keyboard.details().view();
    // The close key counts only while the details plate is open.
    if (name == "detailsCloseKey" && details && keyboard.details().isOpen()) {
        return details->closeKey().get();
    }
    return nullptr;
}

CGPoint ScriptTargets::namedKeyCentre(const HostSession& session, const std::string& name) {
    const auto& names = keyNames();
    // Spelling is checked before the keyboard, so a misspelt name fails as a bad line even when
    // the keyboard is hidden.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw ScriptFailure(ScriptFailure::kBadLine, "no key is named " + quoted(name));
    }
    UIButton* key = namedKey(keyboardOf(session), name);
    // A known key that is absent or not shown in the window is reported as not on screen.
    if (!key || !key->isShownInWindow()) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, name + " is not on screen");
    }
    return centreInKeyboard(session, *key);
}

CGPoint ScriptTargets::characterKeyCentre(const HostSession& session, const std::string& text,
                                          long n) {
    MyKeyboardViewController& keyboard = keyboardOf(session);
    const auto& grid = keyboard.characterCollectionView();
    // N is 1-based and counts only matching keys in sight. With N = 2 and text "a", the second
    // visible "a" is chosen.
    long found = 0;
    // The details lie over the grid: their related keys are the keys in sight.
    if (keyboard.details().isOpen()) {
        for (const auto& key : keyboard.details().view()->relatedKeys()) {
            if (key->isShownInWindow() && key->currentTitle() == text && ++found == n) {
                return centreInKeyboard(session, *key);
            }
        }
    } else if (grid && grid->isShownInWindow()) {
        for (const KeyboardKey& key : keyboard.keyQuery().visibleKeys()) {
            if (key.text == text && ++found == n) {
                // A grid key's frame is used as given, without converting it between views.
                return CGPointMake(CGRectGetMidX(key.frame), CGRectGetMidY(key.frame));
            }
        }
    }
    // N = 1 leaves the number out of the message; N = 3 reads "no visible key number 3 shows …".
    const std::string which = n == 1 ? "" : " number " + std::to_string(n);
    throw ScriptFailure(ScriptFailure::kNotOnScreen,
                        "no visible key" + which + " shows " + quoted(text));
}

CGPoint ScriptTargets::indexTitleCentre(const HostSession& session, const std::string& title) {
    const auto& strip = keyboardOf(session).indexView();
    if (strip && strip->isShownInWindow()) {
        for (const auto& label : strip->indexLabels()) {
            // The first visible label whose text matches wins.
            if (label && label->text() == title && !label->isHidden()) {
                return centreInKeyboard(session, *label);
            }
        }
    }
    throw ScriptFailure(ScriptFailure::kNotOnScreen,
                        "the index strip shows no title " + quoted(title));
}

UICollectionView& ScriptTargets::gridItem(const HostSession& session, const std::string& section,
                                          const std::string& item, NSIndexPath& indexPath) {
    // Both numbers are parsed before the keyboard is checked, so malformed input fails as a bad
    // line first. `indexPath` is written even when a later check throws.
    indexPath = {ScriptArguments::index(section, "SECTION"), ScriptArguments::index(item, "ITEM")};
    MyKeyboardViewController* keyboard = session.keyboard();
    UICollectionView* grid = keyboard ? keyboard->characterCollectionView().get() : nullptr;
    if (!grid) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, "the keyboard did not load");
    }
    // Rejects a section or item outside the grid's current counts before the caller uses the path.
    ScriptArguments::expectItem(*grid, indexPath.section, indexPath.item);
    return *grid;
}
