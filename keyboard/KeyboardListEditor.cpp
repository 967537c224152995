/*
 * Keeps the recently used list and the favourites as two StoredCharacterList objects over one
 * store, and applies the editor's changes to them. recordTyped, the clearing tap of tapTrash,
 * addFavorite and deleteFavorite write the list they change. Every change but recordTyped then
 * calls the listener. addFavorite checks fullness itself and prints a line from the message table
 * on stderr for a text it refuses. The two-tap clearing of the recently used list is kept in
 * trashTapped_.
 */
#include "keyboard/KeyboardListEditor.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"

namespace {

// The limit passed to the recently used list's StoredCharacterList.
constexpr std::size_t kMostRecents = 100;
// Twice the catalogue: more than a person holds, and few enough that the favourites' grid
// lays out within a frame.
constexpr std::size_t kMostFavorites = 2000;

struct MessageRow {
    ListMessage message;
    const char* text;
};

// Each text is marked with trNoop, so the table keeps the English and tr translates it when
// messageText builds the line; "%1" takes the value.
constexpr MessageRow kMessages[] = {
    {ListMessage::TapTrashAgain, trNoop("Tap Trash Again To Clear Recents")},
    {ListMessage::FavoriteTooLong,
     trNoop("glyphboard: a favourite longer than %1 characters is not kept")},
    {ListMessage::FavoriteUnstorable,
     trNoop("glyphboard: the favourite %1 is not kept: it holds characters a stored file "
            "cannot hold")},
    {ListMessage::FavoritesFull,
     trNoop("glyphboard: the favourites hold %1 characters, as many as they can; delete one "
            "to make room")},
};

}  // namespace

// Both lists share the store, each under its own key. Only the favourites are built with
// Overflow::Told.
KeyboardListEditor::KeyboardListEditor(NSUserDefaults& store)
    : recents_("historyCharacterArray", store, kMostRecents),
      favorites_("favoritesCharacterArray", store, kMostFavorites,
                 StoredCharacterList::Overflow::Told) {}

// A message with no row in the table gives an empty string rather than a formatted one.
std::string KeyboardListEditor::messageText(ListMessage message, const std::string& value) {
    const auto found =
        std::find_if(std::begin(kMessages), std::end(kMessages),
                     [message](const MessageRow& row) { return row.message == message; });
    if (found == std::end(kMessages)) {
        return {};
    }
    return Localization::format(tr(found->text), {value});
}

// With no listener set, a change is told to no one.
void KeyboardListEditor::changed() {
    if (listener_) {
        listener_();
    }
}

void KeyboardListEditor::setRecents(std::vector<std::string> list) {
    recents_.setCharacters(std::move(list));
    changed();
}

void KeyboardListEditor::setFavorites(std::vector<std::string> list) {
    favorites_.setCharacters(std::move(list));
    changed();
}

// Moves without writing; saveFavorites writes the list when the drag ends.
void KeyboardListEditor::moveFavorite(long from, long to) {
    favorites_.move(from, to);
    changed();
}

// Writes at once but does not call the listener, so the grid keeps its keys where they are.
void KeyboardListEditor::recordTyped(const std::string& text) {
    recents_.moveToFront(text);
    recents_.store();
}

// The first tap only sets trashTapped_. The second tap clears the list, writes it, resets the flag
// and tells the listener.
KeyboardListEditor::TrashTap KeyboardListEditor::tapTrash() {
    if (!trashTapped_) {
        trashTapped_ = true;
        return TrashTap::AskedAgain;
    }
    trashTapped_ = false;
    recents_.setCharacters({});
    recents_.store();
    changed();
    return TrashTap::Cleared;
}

void KeyboardListEditor::addFavorite(const std::string& text) {
    const std::vector<std::string>& list = favorites_.characters();
    // A full list still lets through a text that is already in it; only a new text is refused,
    // with the FavoritesFull line.
    if (favorites_.isFull() && std::find(list.begin(), list.end(), text) == list.end()) {
        const std::string line =
            messageText(ListMessage::FavoritesFull, std::to_string(favorites_.limit()));
        std::fprintf(stderr, "%s\n", line.c_str());
    } else if (!favorites_.moveToBack(text) && !text.empty()) {
        // A pasted text can make any length and hold any character; the next start would
        // leave a long one out, and no save could keep a list with a control character.
        const std::string line =
            StoredCharacterList::isTooLong(text)
                ? messageText(ListMessage::FavoriteTooLong,
                              std::to_string(StoredCharacterList::kLongestEntry))
                : messageText(ListMessage::FavoriteUnstorable, ErrorText::quoted(text));
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // The list is written and the listener told on every path, the refused ones included.
    favorites_.store();
    changed();
}

// Unlike dropFavorite, this writes the list after taking the text out.
void KeyboardListEditor::deleteFavorite(const std::string& text) {
    dropFavorite(text);
    favorites_.store();
}

// Erases every element equal to the text. An absent text leaves the list as it was, but the
// listener is still called.
void KeyboardListEditor::dropFavorite(const std::string& text) {
    std::erase(favorites_.characters(), text);
    changed();
}
