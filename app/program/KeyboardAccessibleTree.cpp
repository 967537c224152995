/*
 * Builds the accessible tree afresh on each call, from the session's text field and, when the
 * keyboard is shown, from its chrome and the keys its key query reports on screen. The tree nests
 * application, frame, field and keyboard panel; the panel holds the label above the grid, the
 * grid's keys, and the mode keys in kModeKeys order. Each actionable id starts with "key " or
 * "mode ", and perform picks by that prefix between selecting a grid key through the grid source
 * and sending a mode key's control events. Code point descriptions are cached per key text across
 * calls.
 */
#include "program/KeyboardAccessibleTree.h"

#include <string_view>
#include <utility>

#include "foundation/Localization.h"
#include "keyboard/KeyboardChrome.h"
#include "keyboard/KeyboardGridSource.h"
#include "keyboard/KeyboardKeyQuery.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"
#include "program/ScriptTargets.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"
#include "unicodedata/SymbolDescription.h"

namespace {

// One row a key around the grid: its id, what a screen reader calls it, and where the chrome
// keeps it. The delete key acts on its touch down and stops its repeat on the touch up.
struct ModeKeyRow {
    const char* id;
    const char* name;
    // A pointer to a const member of KeyboardChrome that gives the button, so one table serves
    // both building the panel and pressing a key.
    UIButton* (KeyboardChrome::*key)() const;
    // When set, pressModeKey sends TouchDown before TouchUpInside; otherwise only TouchUpInside.
    bool pressedOnTouchDown;
};
// Names are only marked with trNoop here; keyboardNode translates them with tr as it builds each
// node.
constexpr ModeKeyRow kModeKeys[] = {
    {"globe", trNoop("Next keyboard"), &KeyboardChrome::globeKey, false},
    {"all", trNoop("All symbols"), &KeyboardChrome::allCharsKey, false},
    {"recent", trNoop("Recently used"), &KeyboardChrome::historyKey, false},
    {"favorites", trNoop("Favourites"), &KeyboardChrome::favoritesKey, false},
    {"delete", trNoop("Delete"), &KeyboardChrome::backKey, true},
    {"favoriteEdit", trNoop("Edit favourites"), &KeyboardChrome::favoriteEditKey, false},
    {"custom", trNoop("Custom character"), &KeyboardChrome::customCharButton, false},
    {"search", trNoop("Search"), &KeyboardChrome::searchKey, false},
};

// perform chooses tapKey or pressModeKey by which of these an id starts with.
constexpr const char* kKeyPrefix = "key ";
constexpr const char* kModeKeyPrefix = "mode ";

// A grid key's id: its place and its text, so that a key keeps its object while it scrolls
// and a place that shows another key (after a reload) is another object.
std::string keyId(const KeyboardKey& key) {
    // Section 0, item 5 showing "©" gives "key 0.5 ©".
    return kKeyPrefix + std::to_string(key.indexPath.section) + "." +
           std::to_string(key.indexPath.item) + " " + key.text;
}

// The bus counts a text's offsets in characters (code points): the bytes that begin one.
long characterCount(std::string_view utf8) {
    long count = 0;
    for (const char byte : utf8) {
        // A byte counts unless its top two bits are 10, a continuation byte: "a©", bytes 61 C2 A9,
        // counts 2.
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

KeyboardAccessibleTree::KeyboardAccessibleTree(HostSession& session, KeySpokenName names)
    : session_(session), names_(std::move(names)) {}

AccessibleNode KeyboardAccessibleTree::tree() {
    AccessibleNode field{.id = "field", .role = AccessibleRole::Entry, .name = tr("Text")};
    field.text = session_.field().text();
    // The insertion point is used as a byte offset into the UTF-8 text and turned into a character
    // count for the bus.
    field.caret =
        characterCount(std::string_view(field.text).substr(0, session_.field().insertionPoint()));
    AccessibleNode frame{.id = "frame", .role = AccessibleRole::Frame, .name = kApplicationName};
    frame.children.push_back(std::move(field));
    // The keyboard panel is left out when there is no keyboard or it is hidden.
    if (session_.keyboard() != nullptr && session_.showsKeyboard()) {
        frame.children.push_back(keyboardNode());
    }
    AccessibleNode application{
        .id = "application", .role = AccessibleRole::Application, .name = kApplicationName};
    application.children.push_back(std::move(frame));
    return application;
}

AccessibleNode KeyboardAccessibleTree::keyboardNode() {
    MyKeyboardViewController& keyboard = *session_.keyboard();
    AccessibleNode panel{.id = "keyboard", .role = AccessibleRole::Panel, .name = tr("Keyboard")};
    const KeyboardChrome& chrome = keyboard.chrome();
    if (const UILabel* label = chrome.topLabel(); label != nullptr) {
        panel.children.push_back(AccessibleNode{.id = "topLabel",
                                                .role = AccessibleRole::Label,
                                                .name = label->text(),
                                                .showing = ScriptTargets::isShown(*label)});
    }
    panel.children.push_back(gridNode());
    for (const ModeKeyRow& row : kModeKeys) {
        const UIButton* key = (chrome.*row.key)();
        // A mode key the chrome does not have gets no node; checked mirrors the button's selected
        // state.
        if (key == nullptr) {
            continue;
        }
        panel.children.push_back(AccessibleNode{.id = std::string(kModeKeyPrefix) + row.id,
                                                .role = AccessibleRole::PushButton,
                                                .name = tr(row.name),
                                                .showing = ScriptTargets::isShown(*key),
                                                .enabled = key->isEnabled(),
                                                .checked = key->isSelected(),
                                                .clickable = true});
    }
    return panel;
}

AccessibleNode KeyboardAccessibleTree::gridNode() {
    AccessibleNode grid{.id = "grid", .role = AccessibleRole::List, .name = tr("Symbols")};
    for (const KeyboardKey& key : session_.keyboard()->keyQuery().visibleKeys()) {
        AccessibleNode node{
            .id = keyId(key), .role = AccessibleRole::PushButton, .clickable = true};
        // A key with empty text is named as the clear-recently-used key and gets no description.
        if (key.text.empty()) {
            node.name = tr("Clear recently used");
        } else {
            node.name = names_.nameOf(key.text);
            node.description = codePointsOf(key.text);
        }
        grid.children.push_back(std::move(node));
    }
    return grid;
}

const std::string& KeyboardAccessibleTree::codePointsOf(const std::string& text) {
    if (const auto found = codePoints_.find(text); found != codePoints_.end()) {
        return found->second;
    }
    // emplace stores the description once; references into an unordered_map stay valid as it
    // grows, so the returned string survives later inserts.
    return codePoints_.emplace(text, SymbolDescription(text).labelLine()).first->second;
}

bool KeyboardAccessibleTree::perform(const std::string& id) {
    // Nothing is acted on while the keyboard is missing or hidden.
    if (session_.keyboard() == nullptr || !session_.showsKeyboard()) {
        return false;
    }
    if (id.starts_with(kKeyPrefix)) {
        return tapKey(id);
    }
    if (id.starts_with(kModeKeyPrefix)) {
        return pressModeKey(id);
    }
    return false;
}

bool KeyboardAccessibleTree::tapKey(const std::string& id) {
    MyKeyboardViewController& keyboard = *session_.keyboard();
    for (const KeyboardKey& key : keyboard.keyQuery().visibleKeys()) {
        // The whole id must match a key on screen now, so a place that has scrolled away or now
        // shows other text gives false.
        if (keyId(key) == id) {
            keyboard.gridSource().collectionViewDidSelectItemAtIndexPath(
                keyboard.characterCollectionView().get(), key.indexPath);
            return true;
        }
    }
    return false;
}

bool KeyboardAccessibleTree::pressModeKey(const std::string& id) {
    const std::string name = id.substr(std::string_view(kModeKeyPrefix).size());
    for (const ModeKeyRow& row : kModeKeys) {
        UIButton* key = (session_.keyboard()->chrome().*row.key)();
        // Only the row named by the id is pressed, and only if its button exists, is enabled and
        // is shown; "mode delete" reaches backKey.
        if (name != row.id || key == nullptr || !key->isEnabled() ||
            !ScriptTargets::isShown(*key)) {
            continue;
        }
        if (row.pressedOnTouchDown) {
            key->sendActionsForControlEvents(UIControlEventTouchDown);
        }
        key->sendActionsForControlEvents(UIControlEventTouchUpInside);
        return true;
    }
    return false;
}
