#include <atk/atk.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "atspi/AtkAccessibleState.h"

// An entry's text: read as it was last shown, and changed (when the entry is editable) by
// requests that the program carries out on its run loop, after the bus's call is answered.
namespace {

using AtkAccessibleState::characterCount;
using AtkAccessibleState::ObjectState;

const std::string& textOf(gpointer text) {
    return AtkAccessibleState::of(text).node.text;
}

gchar* getText(AtkText* text, gint start, gint end) {
    const std::string& whole = textOf(text);
    const glong count = characterCount(whole);
    const glong from = std::clamp<glong>(start, 0, count);
    const glong to = end < 0 ? count : std::clamp<glong>(end, from, count);
    return g_utf8_substring(whole.c_str(), from, to);
}

gint getCharacterCount(AtkText* text) {
    return static_cast<gint>(characterCount(textOf(text)));
}

gint getCaretOffset(AtkText* text) {
    return static_cast<gint>(AtkAccessibleState::of(text).node.caret);
}

gunichar getCharacterAtOffset(AtkText* text, gint offset) {
    const std::string& whole = textOf(text);
    if (offset < 0 || offset >= characterCount(whole)) {
        return 0;
    }
    return g_utf8_get_char(g_utf8_offset_to_pointer(whole.c_str(), offset));
}

// The character at the offset, the only granularity a field of symbols needs; the others
// answer with the whole text.
gchar* getStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
    const gint count = getCharacterCount(text);
    if (granularity == ATK_TEXT_GRANULARITY_CHAR && offset >= 0 && offset < count) {
        *start = offset;
        *end = offset + 1;
    } else {
        *start = 0;
        *end = count;
    }
    return getText(text, *start, *end);
}

// Hands the request to the program when the entry takes edits; false when it does not.
bool ask(gpointer object, AccessibleRequest request) {
    const ObjectState& state = AtkAccessibleState::of(object);
    if (state.defunct || !state.node.editable || !state.action) {
        return false;
    }
    request.id = state.node.id;
    state.action(request);
    return true;
}

gboolean setCaretOffset(AtkText* text, gint offset) {
    const glong count = characterCount(textOf(text));
    if (offset < 0 || offset > count) {
        offset = static_cast<gint>(count);
    }
    return ask(text, {.kind = AccessibleRequest::Kind::MoveCaret, .start = offset, .end = offset})
               ? TRUE
               : FALSE;
}

// The characters from start to end replaced; an end of -1 is the text's end.
void replace(gpointer text, glong start, glong end, std::string inserted) {
    const glong count = characterCount(textOf(text));
    start = std::clamp<glong>(start, 0, count);
    end = end < 0 ? count : std::clamp<glong>(end, start, count);
    ask(text, {.kind = AccessibleRequest::Kind::ReplaceText,
               .start = start,
               .end = end,
               .text = std::move(inserted)});
}

// A text that is not UTF-8 is not put into the field at all.
bool usable(const gchar* string, gssize length) {
    return string != nullptr && g_utf8_validate(string, length, nullptr) != FALSE;
}

void setTextContents(AtkEditableText* text, const gchar* string) {
    if (usable(string, -1)) {
        replace(text, 0, -1, string);
    }
}

// The position moves past what was inserted, as the caller expects.
void insertText(AtkEditableText* text, const gchar* string, gint length, gint* position) {
    const gssize bytes = length < 0 ? -1 : static_cast<gssize>(length);
    if (position == nullptr || !usable(string, bytes)) {
        return;
    }
    const std::string inserted =
        bytes < 0 ? std::string(string) : std::string(string, static_cast<std::size_t>(bytes));
    const glong at = std::clamp<glong>(*position, 0, characterCount(textOf(text)));
    replace(text, at, at, inserted);
    *position = static_cast<gint>(at + characterCount(inserted));
}

void deleteText(AtkEditableText* text, gint start, gint end) {
    replace(text, start, end, "");
}

}  // namespace

void AtkAccessibleState::initText(AtkTextIface* iface) {
    iface->get_text = getText;
    iface->get_character_count = getCharacterCount;
    iface->get_caret_offset = getCaretOffset;
    iface->set_caret_offset = setCaretOffset;
    iface->get_character_at_offset = getCharacterAtOffset;
    iface->get_string_at_offset = getStringAtOffset;
}

void AtkAccessibleState::initEditableText(AtkEditableTextIface* iface) {
    iface->set_text_contents = setTextContents;
    iface->insert_text = insertText;
    iface->delete_text = deleteText;
}

void AtkAccessibleState::announceTextChange(AtkObject* object, const std::string& before,
                                            const std::string& after) {
    std::size_t common = 0;
    while (common < before.size() && common < after.size() && before[common] == after[common]) {
        ++common;
    }
    // Back to the start of a character, so that offsets count whole characters.
    while (common > 0 && (static_cast<unsigned char>(before[common]) & 0xC0) == 0x80) {
        --common;
    }
    const gint position = static_cast<gint>(characterCount(before.substr(0, common)));
    const std::string removed = before.substr(common);
    const std::string inserted = after.substr(common);
    if (!removed.empty()) {
        g_signal_emit_by_name(object, "text-remove::system", position,
                              static_cast<gint>(characterCount(removed)), removed.c_str());
    }
    if (!inserted.empty()) {
        g_signal_emit_by_name(object, "text-insert::system", position,
                              static_cast<gint>(characterCount(inserted)), inserted.c_str());
    }
}
