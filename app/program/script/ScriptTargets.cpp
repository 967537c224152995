/*
 * Turns what a script line names into a point in the keyboard view's coordinates, by asking the
 * session's KeyboardQuery. Most lookups first require a shown keyboard (keyboardOf), then find the
 * key, label or details key and take its centre. Failures throw ScriptFailure: kBadLine for a key
 * name that is not in the list, kNotOnScreen for anything that exists but cannot be found in
 * sight. gridItem alone needs only a loaded grid, not a shown keyboard.
 */
#include "program/script/ScriptTargets.h"

#include <algorithm>

#include "foundation/ErrorText.h"
#include "keyboard/KeyboardDetailsView.h"
#include "keyboard/KeyboardQuery.h"
#include "program/script/ScriptArguments.h"
#include "program/script/ScriptFailure.h"
#include "program/session/HostSession.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"

namespace {

// A missing query and a hidden keyboard give the same error, so callers need not tell them apart.
const KeyboardQuery& keyboardOf(const HostSession& session) {
    const KeyboardQuery* keyboard = session.keyboardQuery();
    if (!keyboard || !session.showsKeyboard()) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, "the keyboard is not on screen");
    }
    return *keyboard;
}

// The midpoint of the view's own bounds, converted into keyboardView's space, so a key inside the
// details or a label of the index strip is measured like a grid key.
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
    return KeyboardQuery::keyNames();
}

CGPoint ScriptTargets::namedKeyCentre(const HostSession& session, const std::string& name) {
    const auto& names = keyNames();
    // The name is checked against the list before the screen, so a misspelt name is a bad line
    // even while the keyboard is hidden.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        throw ScriptFailure(ScriptFailure::kBadLine, "no key is named " + quoted(name));
    }
    UIButton* key = keyboardOf(session).namedKey(name);
    // A key that exists but is outside the window is not on screen, not a bad name.
    if (!key || !key->isShownInWindow()) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, name + " is not on screen");
    }
    return centreInKeyboard(session, *key);
}

CGPoint ScriptTargets::characterKeyCentre(const HostSession& session, const std::string& text,
                                          long n) {
    const KeyboardQuery& keyboard = keyboardOf(session);
    const UICollectionView* grid = keyboard.grid();
    long found = 0;
    // The details lie over the grid: their related keys are the keys in sight.
    if (const KeyboardDetailsView* details = keyboard.openDetails()) {
        for (const auto& key : details->relatedKeys()) {
            // found rises only on a match, so n=2 answers the second matching key; n=0 can never
            // equal ++found, which starts at 1, so it always ends in the error below.
            if (key->isShownInWindow() && key->currentTitle() == text && ++found == n) {
                return centreInKeyboard(session, *key);
            }
        }
    } else if (grid && grid->isShownInWindow()) {
        for (const KeyboardKey& key : keyboard.keys().visibleKeys()) {
            if (key.text == text && ++found == n) {
                // The grid key's frame midpoint is returned as it stands, without the conversion
                // the details' keys go through.
                return CGPointMake(CGRectGetMidX(key.frame), CGRectGetMidY(key.frame));
            }
        }
    }
    // n=1 gives "no visible key shows …"; n=3 gives "no visible key number 3 shows …".
    const std::string which = n == 1 ? "" : " number " + std::to_string(n);
    throw ScriptFailure(ScriptFailure::kNotOnScreen,
                        "no visible key" + which + " shows " + quoted(text));
}

CGPoint ScriptTargets::indexTitleCentre(const HostSession& session, const std::string& title) {
    // A null label means the strip does not show that title.
    if (const UIView* label = keyboardOf(session).indexTitle(title)) {
        return centreInKeyboard(session, *label);
    }
    throw ScriptFailure(ScriptFailure::kNotOnScreen,
                        "the index strip shows no title " + quoted(title));
}

UICollectionView& ScriptTargets::gridItem(const HostSession& session, const std::string& section,
                                          const std::string& item, NSIndexPath& indexPath) {
    // Both words are parsed before the grid is looked for.
    indexPath = {ScriptArguments::index(section, "SECTION"), ScriptArguments::index(item, "ITEM")};
    // Unlike the other lookups, keyboardOf is not used here: a grid that is loaded but not shown
    // is still answered.
    const KeyboardQuery* keyboard = session.keyboardQuery();
    UICollectionView* grid = keyboard ? keyboard->grid() : nullptr;
    if (!grid) {
        throw ScriptFailure(ScriptFailure::kNotOnScreen, "the keyboard did not load");
    }
    ScriptArguments::expectItem(*grid, indexPath.section, indexPath.item);
    return *grid;
}
