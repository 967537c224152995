/*
 * Builds the accessible tree of the keyboard's window for a screen reader, and carries out the
 * actions it asks for. tree rebuilds everything from the session at each call: a frame holding the
 * text field and, while a keyboard shows, a panel with the top label, the grid's visible keys, the
 * composer, the details plate and the keys around the grid. Each node's id encodes what it stands
 * for (prefix, place, text), and perform parses those ids back to find and press the same control.
 * tree also stores the window's placement, which extentsOf and fieldIsEditable read, so perform
 * judges editability by the placement of the last tree built.
 */
#include "program/accessibility/KeyboardAccessibleTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "foundation/Localization.h"
#include "foundation/NSString.h"
#include "keyboard/KeyboardCommands.h"
#include "keyboard/KeyboardDetailsView.h"
#include "keyboard/KeyboardQuery.h"
#include "program/session/HostFieldView.h"
#include "program/session/HostSession.h"
#include "uikit/UIButton.h"
#include "uikit/UICollectionView.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"
#include "unicodedata/SymbolDescription.h"

namespace {

// One row a key around the grid: its id, what a screen reader calls it, and the keyboard's
// name of the key. The delete key acts on its touch down and stops its repeat on the touch up.
struct ModeKeyRow {
    const char* id;
    const char* name;
    const char* key;
    bool pressedOnTouchDown;
};
// The rows keep the order in which the panel lists the keys. The names are only marked for
// translation here; buttonNode translates them with tr.
constexpr ModeKeyRow kModeKeys[] = {
    {"globe", trNoop("Next keyboard"), "globeKey", false},
    {"all", trNoop("All symbols"), "allCharsKey", false},
    {"recent", trNoop("Recently used"), "historyKey", false},
    {"favorites", trNoop("Favourites"), "favoritesKey", false},
    {"delete", trNoop("Delete"), "backKey", true},
    {"favoriteEdit", trNoop("Edit favourites"), "favoriteEditKey", false},
    {"custom", trNoop("Custom character"), "customCharButton", false},
    {"search", trNoop("Search"), "searchKey", false},
    {"blocks", trNoop("Unicode blocks"), "browseKey", false},
};

// One row a button of the composer, in the order they stand, with the composer's name of it.
struct ComposerButtonRow {
    const char* id;
    const char* name;
    const char* button;
};
// composerNode lists the buttons in this order and skips any the composer doesn't report.
constexpr ComposerButtonRow kComposerButtons[] = {
    {"cancel", trNoop("Cancel"), "cancelButton"},
    {"left", trNoop("Move left"), "leftArrowButton"},
    {"right", trNoop("Move right"), "rightArrowButton"},
    {"paste", trNoop("Paste"), "pasteButton"},
    {"space", trNoop("Space"), "spaceButton"},
    {"ok", trNoop("OK"), "okButton"},
};

// Each node's id begins with one of these prefixes, and perform uses them to choose the handler.
// The close key's id also begins with the details prefix, so it goes to pressDetailsKey too.
constexpr const char* kKeyPrefix = "key ";
constexpr const char* kModeKeyPrefix = "mode ";
constexpr const char* kComposerPrefix = "composer ";
constexpr const char* kDetailsPrefix = "details ";
constexpr const char* kDetailsCloseId = "details close";

// A related key of the details: its place and its text, as a grid key's id has them.
std::string relatedKeyId(std::size_t number, const UIButton& key) {
    // The number is the key's place in relatedKeys, so detailsNode and pressDetailsKey must number
    // the keys in the same order. A key with no title gets an empty text.
    return std::string(kDetailsPrefix) + "related " + std::to_string(number) + " " +
           key.currentTitle().value_or("");
}

// Presses a button as a finger does, when it can be pressed.
bool press(UIButton* button, bool onTouchDown) {
    // A missing, disabled or hidden button is left alone, and the request reports failure.
    if (button == nullptr || !button->isEnabled() || !button->isShownInWindow()) {
        return false;
    }
    if (onTouchDown) {
        button->sendActionsForControlEvents(UIControlEventTouchDown);
    }
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true;
}

// A grid key's id: its place and its text, so that a key keeps its object while it scrolls
// and a place that shows another key (after a reload) is another object.
std::string keyId(const KeyboardKey& key) {
    // Example: the key "≈" at section 2, item 14 has the id "key 2.14 ≈".
    return kKeyPrefix + std::to_string(key.indexPath.section) + "." +
           std::to_string(key.indexPath.item) + " " + key.text;
}

bool beginsCharacter(char byte) {
    // UTF-8 continuation bytes have 10 as their top two bits; every other byte starts a code
    // point.
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The bus counts a text's offsets in characters (code points): the bytes that begin one.
long characterCount(std::string_view utf8) {
    // Example: "aéb" is four bytes, since é takes two, and it counts as three characters.
    long count = 0;
    for (const char byte : utf8) {
        count += beginsCharacter(byte) ? 1 : 0;
    }
    return count;
}

// The byte where the character at the offset begins; the text's end past its last.
std::size_t byteOffsetOf(std::string_view utf8, long characters) {
    // Counts the starting bytes until it reaches the wanted one. In "aéb", offset 2 gives byte 3,
    // and offset 3 or any later offset gives the size, 4.
    long seen = 0;
    for (std::size_t byte = 0; byte < utf8.size(); ++byte) {
        if (beginsCharacter(utf8[byte]) && seen++ == characters) {
            return byte;
        }
    }
    return utf8.size();
}

}  // namespace

KeyboardAccessibleTree::KeyboardAccessibleTree(HostSession& session, KeySpokenName names,
                                               PlacementSource placement)
    : session_(session), names_(std::move(names)), placementSource_(std::move(placement)) {}

AccessibleNode KeyboardAccessibleTree::tree() {
    // The placement is read once for each tree and kept, because extentsOf and fieldIsEditable
    // read placement_ for every node below. Without a source the default placement is used.
    placement_ = placementSource_ ? placementSource_() : WindowPlacement{};
    // A hidden frame is neither showing nor active, whatever the placement says about activity.
    AccessibleNode frame{.id = "frame",
                         .role = AccessibleRole::Frame,
                         .name = kApplicationName,
                         .showing = !placement_.hidden,
                         .active = placement_.active && !placement_.hidden};
    // tree requires the session to have a window.
    const UIWindow& window = *session_.window();
    frame.extents = extentsOf(window, window.bounds());
    frame.children.push_back(fieldNode());
    // A keyboard taken off the desktop shows no keys.
    if (session_.keyboard() != nullptr && session_.showsKeyboard() && !placement_.hidden) {
        frame.children.push_back(keyboardNode());
    }
    AccessibleNode application{
        .id = "application", .role = AccessibleRole::Application, .name = kApplicationName};
    application.children.push_back(std::move(frame));
    return application;
}

AccessibleNode KeyboardAccessibleTree::fieldNode() {
    AccessibleNode field{.id = "field",
                         .role = AccessibleRole::Entry,
                         .name = tr("Text"),
                         .showing = session_.showsField() && !placement_.hidden,
                         .editable = fieldIsEditable(),
                         .focusable = fieldIsEditable()};
    const KeyboardQuery* keyboard = session_.keyboardQuery();
    // With no keyboard query, the field counts as focused whenever it can take focus. Otherwise
    // the keyboard says whether focus is in the field or on a key.
    field.focused = field.focusable && (keyboard == nullptr || keyboard->focusInField());
    field.text = session_.field().text();
    // The insertion point is a byte offset into the UTF-8 text, but the bus wants characters, so
    // the text up to it is counted: a caret after "aé" (three bytes) is at 2.
    field.caret =
        characterCount(std::string_view(field.text).substr(0, session_.field().insertionPoint()));
    if (const HostFieldView* view = session_.fieldView(); view != nullptr) {
        field.extents = extentsOf(*view, view->bounds());
    }
    return field;
}

AccessibleNode KeyboardAccessibleTree::keyboardNode() {
    // tree calls this only when the session has a keyboard, and the keyboard's query is relied on
    // to be there.
    const KeyboardQuery& keyboard = *session_.keyboardQuery();
    AccessibleNode panel{.id = "keyboard", .role = AccessibleRole::Panel, .name = tr("Keyboard")};
    if (const UIView* view = session_.keyboardView(); view != nullptr) {
        panel.extents = extentsOf(*view, view->bounds());
    }
    if (const UILabel* label = keyboard.topLabel(); label != nullptr) {
        // The catalogue moves the line above the keyboard, which cuts it off.
        const UIView* view = session_.keyboardView();
        // With no keyboard view, the label counts as in view. Otherwise its bounds, converted into
        // the keyboard view's space, must meet that view's bounds.
        const bool inView =
            view == nullptr ||
            CGRectIntersectsRect(label->convertRectToView(label->bounds(), view), view->bounds());
        panel.children.push_back(AccessibleNode{.id = "topLabel",
                                                .role = AccessibleRole::Label,
                                                .name = label->text(),
                                                .showing = inView && label->isShownInWindow(),
                                                .extents = extentsOf(*label, label->bounds())});
    }
    panel.children.push_back(gridNode());
    // The composer is listed only when its view exists and it is open; the details only when a
    // plate is open.
    if (const UIView* editor = keyboard.composerView();
        editor != nullptr && keyboard.composerOpen()) {
        panel.children.push_back(composerNode(*editor, *keyboard.composer()));
    }
    if (const KeyboardDetailsView* details = keyboard.openDetails(); details != nullptr) {
        panel.children.push_back(detailsNode(*details));
    }
    // Keys the keyboard has no button for under that name are left out. Each present key reports
    // its selected state as checked.
    for (const ModeKeyRow& row : kModeKeys) {
        const UIButton* key = keyboard.namedKey(row.key);
        if (key == nullptr) {
            continue;
        }
        AccessibleNode node = buttonNode(std::string(kModeKeyPrefix) + row.id, row.name, *key);
        node.checked = key->isSelected();
        // Mode keys take focus only when the field can be edited, as grid keys do.
        node.focusable = fieldIsEditable();
        // Focus is matched by pointer: the node is focused only when the keyboard's focused
        // function key is this very button.
        node.focused = keyboard.focusedFunctionKey() == key;
        panel.children.push_back(std::move(node));
    }
    return panel;
}

AccessibleNode KeyboardAccessibleTree::buttonNode(std::string id, const char* name,
                                                  const UIButton& button) const {
    // The name is translated here, so callers pass the untranslated text from the tables or from
    // trNoop.
    return AccessibleNode{.id = std::move(id),
                          .role = AccessibleRole::PushButton,
                          .name = tr(name),
                          .showing = button.isShownInWindow(),
                          .enabled = button.isEnabled(),
                          .clickable = true,
                          .extents = extentsOf(button, button.bounds())};
}

AccessibleNode KeyboardAccessibleTree::composerNode(const UIView& editor,
                                                    const CharacterEditorQuery& state) {
    AccessibleNode composer{.id = "composer",
                            .role = AccessibleRole::Panel,
                            .name = tr("Composer"),
                            .showing = editor.isShownInWindow(),
                            .extents = extentsOf(editor, editor.bounds())};
    // What is composed so far, with the cursor; the keys and the buttons change it.
    AccessibleNode text{.id = "composer text",
                        .role = AccessibleRole::Entry,
                        .name = tr("Composed text"),
                        .showing = composer.showing,
                        .extents = composer.extents};
    text.text = state.workingString;
    // cursorPosition counts UTF-16 units. The text is converted to UTF-16, cut at the cursor (a
    // negative cursor is taken as 0, one past the end as the end) and counted again in code
    // points. For "😀a" with the cursor at 2, the cut holds the emoji's surrogate pair and the
    // caret is 1.
    const std::u16string units = NSString::toUTF16(text.text);
    const auto cursor = static_cast<std::size_t>(std::max<std::int64_t>(0, state.cursorPosition));
    text.caret = characterCount(
        NSString::fromUTF16(std::u16string_view(units).substr(0, std::min(cursor, units.size()))));
    composer.children.push_back(std::move(text));
    // Buttons the composer doesn't report are left out.
    for (const ComposerButtonRow& row : kComposerButtons) {
        const UIButton* button = state.key(row.button);
        if (button == nullptr) {
            continue;
        }
        composer.children.push_back(
            buttonNode(std::string(kComposerPrefix) + row.id, row.name, *button));
    }
    return composer;
}

AccessibleNode KeyboardAccessibleTree::detailsNode(const KeyboardDetailsView& details) {
    AccessibleNode panel{.id = "details",
                         .role = AccessibleRole::Panel,
                         .name = tr("Symbol details"),
                         .extents = extentsOf(details, details.bounds())};
    // The lines as the plate shows them, each a label a screen reader reads in turn.
    std::size_t line = 0;
    const auto addLine = [this, &panel, &line](const std::string& text, const UILabel& label) {
        if (text.empty()) {
            return;
        }
        panel.children.push_back(
            AccessibleNode{.id = std::string(kDetailsPrefix) + "line " + std::to_string(line++),
                           .role = AccessibleRole::Label,
                           .name = text,
                           .showing = label.isShownInWindow(),
                           .extents = extentsOf(label, label.bounds())});
    };
    addLine(details.nameLabel().text(), details.nameLabel());
    addLine(details.codePointsLabel().text(), details.codePointsLabel());
    // Every fact line points at the same facts label, so all of them share its extents and its
    // showing state.
    for (const std::string& fact : details.factLines()) {
        addLine(fact, details.factsLabel());
    }
    std::size_t number = 0;
    // Related keys are named the way grid keys are, through the kept spoken names and the kept
    // code point labels.
    for (const auto& key : details.relatedKeys()) {
        const std::string text = key->currentTitle().value_or("");
        AccessibleNode node{.id = relatedKeyId(number++, *key),
                            .role = AccessibleRole::PushButton,
                            .name = names_.nameOf(text),
                            .description = codePointsOf(text),
                            .showing = key->isShownInWindow(),
                            .clickable = true,
                            .extents = extentsOf(*key, key->bounds())};
        panel.children.push_back(std::move(node));
    }
    // The close key comes last, after the related keys, and is relied on to be there.
    panel.children.push_back(buttonNode(kDetailsCloseId, trNoop("Close"), *details.closeKey()));
    return panel;
}

AccessibleNode KeyboardAccessibleTree::gridNode() {
    AccessibleNode grid{.id = "grid", .role = AccessibleRole::List, .name = tr("Symbols")};
    const KeyboardQuery& keyboard = *session_.keyboardQuery();
    if (const UIView* view = keyboard.grid(); view != nullptr) {
        grid.extents = extentsOf(*view, view->bounds());
    }
    const UIView& keyboardView = *session_.keyboardView();
    const std::optional<NSIndexPath> focusedKey = keyboard.focusedKey();
    for (const KeyboardKey& key : keyboard.keys().visibleKeys()) {
        // Key frames are in the keyboard view's coordinates, so their extents are converted from
        // that view, not from the grid.
        AccessibleNode node{.id = keyId(key),
                            .role = AccessibleRole::PushButton,
                            .clickable = true,
                            .focusable = fieldIsEditable(),
                            .focused = focusedKey == key.indexPath,
                            .extents = extentsOf(keyboardView, key.frame)};
        // The details lie over the grid and hide its keys.
        node.showing = keyboard.openDetails() == nullptr;
        // A key with empty text gets the fixed name of the clear key and no code point
        // description.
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
    // Code point labels are kept by text, as spoken names are. The returned reference stays valid
    // as the map grows, because unordered_map keeps its elements in place when it rehashes.
    if (const auto found = codePoints_.find(text); found != codePoints_.end()) {
        return found->second;
    }
    return codePoints_.emplace(text, SymbolDescription(text).labelLine()).first->second;
}

AccessibleNode::Extents KeyboardAccessibleTree::extentsOf(const UIView& view, CGRect rect) const {
    // A null view converts into the window's coordinates.
    const CGRect inWindow = view.convertRectToView(rect, nullptr);
    // Whole pixels that cover the rectangle.
    const auto pixel = [this](CGFloat offset, CGFloat points, auto round) {
        return static_cast<long>(round(offset + points * placement_.scale));
    };
    const long left = pixel(placement_.origin.x, CGRectGetMinX(inWindow), ::floor);
    const long top = pixel(placement_.origin.y, CGRectGetMinY(inWindow), ::floor);
    return AccessibleNode::Extents{
        .x = left,
        .y = top,
        .width = pixel(placement_.origin.x, CGRectGetMaxX(inWindow), ::ceil) - left,
        .height = pixel(placement_.origin.y, CGRectGetMaxY(inWindow), ::ceil) - top};
}

bool KeyboardAccessibleTree::perform(const AccessibleRequest& request) {
    // Every request other than a click is an edit of the field: moving the caret or replacing
    // text.
    if (request.kind != AccessibleRequest::Kind::Click) {
        return editField(request);
    }
    const std::string& id = request.id;
    // Keys are pressed only while a keyboard shows; otherwise every click fails.
    if (session_.keyboard() == nullptr || !session_.showsKeyboard()) {
        return false;
    }
    // None of the prefixes begins another, so the order of the tests doesn't change which handler
    // is chosen.
    if (id.starts_with(kKeyPrefix)) {
        return tapKey(id);
    }
    if (id.starts_with(kModeKeyPrefix)) {
        return pressModeKey(id);
    }
    if (id.starts_with(kComposerPrefix)) {
        return pressComposerButton(id);
    }
    if (id.starts_with(kDetailsPrefix)) {
        return pressDetailsKey(id);
    }
    return false;
}

bool KeyboardAccessibleTree::pressDetailsKey(const std::string& id) {
    const KeyboardDetailsView* details = session_.keyboardQuery()->openDetails();
    if (details == nullptr) {
        return false;
    }
    // The close id shares the details prefix, so it is tested before the related keys.
    if (id == kDetailsCloseId) {
        return press(details->closeKey().get(), false);
    }
    // The numbering follows relatedKeys as detailsNode's did. An id matches only if the plate
    // still has a key with the same text at that place.
    std::size_t number = 0;
    for (const auto& key : details->relatedKeys()) {
        if (relatedKeyId(number++, *key) == id) {
            return press(key.get(), false);
        }
    }
    return false;
}

bool KeyboardAccessibleTree::tapKey(const std::string& id) {
    // Only the keys visible now are searched. A key scrolled out of view since the tree was built,
    // or a place that shows another text after a reload, gives false.
    for (const KeyboardKey& key : session_.keyboardQuery()->keys().visibleKeys()) {
        if (keyId(key) == id) {
            return session_.keyboard()->tapKey(key.indexPath);
        }
    }
    return false;
}

bool KeyboardAccessibleTree::pressModeKey(const std::string& id) {
    // For example, "mode delete" leaves "delete", which finds the backKey row and presses it with
    // a touch down first.
    const std::string name = id.substr(std::string_view(kModeKeyPrefix).size());
    for (const ModeKeyRow& row : kModeKeys) {
        if (name == row.id) {
            return press(session_.keyboardQuery()->namedKey(row.key), row.pressedOnTouchDown);
        }
    }
    return false;
}

bool KeyboardAccessibleTree::pressComposerButton(const std::string& id) {
    const KeyboardQuery& keyboard = *session_.keyboardQuery();
    // The composer's buttons are pressed only while the composer is open.
    const std::optional<CharacterEditorQuery> composer = keyboard.composer();
    if (!composer || !keyboard.composerOpen()) {
        return false;
    }
    const std::string name = id.substr(std::string_view(kComposerPrefix).size());
    for (const ComposerButtonRow& row : kComposerButtons) {
        if (name == row.id) {
            return press(composer->key(row.button), false);
        }
    }
    return false;
}

bool KeyboardAccessibleTree::fieldIsEditable() const {
    // Reads the placement stored by the last call to tree.
    return session_.showsField() && !placement_.hidden;
}

bool KeyboardAccessibleTree::editField(const AccessibleRequest& request) {
    // Offsets count characters and must form a range that is non-negative, with start at or before
    // end.
    if (request.id != "field" || !fieldIsEditable() || request.start < 0 ||
        request.end < request.start) {
        return false;
    }
    ObservedTextField& field = session_.field();
    // Offsets past the text's end land on its end, since byteOffsetOf gives the text's size for
    // them.
    const std::size_t from = byteOffsetOf(field.text(), request.start);
    if (request.kind == AccessibleRequest::Kind::MoveCaret) {
        // Moving the caret uses only the start; the end and the text are ignored.
        field.setInsertionPoint(from);
        return true;
    }
    // The end is converted against the text as it stands before the replacement, the same text
    // that from was taken from.
    field.replaceText(from, byteOffsetOf(field.text(), request.end), request.text);
    return true;
}
