/*
 * Edits a UTF-8 string through its UTF-16 units. Each operation converts the stored string to
 * units and bounds the cursor. It then edits, replaces any lone surrogate with U+FFFD and converts
 * back. The cursor is kept in units and is stepped over surrogate pairs, never left between their
 * halves.
 */
#include "keyboard/editor/CharacterEditorText.h"

#include <algorithm>

#include "foundation/NSString.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// Whether the units at index and index + 1 are the two halves of one character.
bool isPairAt(const std::u16string& units, std::int64_t index) {
    // The index >= 0 test short-circuits first, so a negative index such as cursor - 2 at cursor 1
    // is never used through its wrapped unsigned form.
    const auto i = static_cast<std::size_t>(index);
    return index >= 0 && i + 1 < units.size() && isHighSurrogate(units[i]) &&
           isLowSurrogate(units[i + 1]);
}

// A half of a pair standing alone is no character; it becomes U+FFFD, so that an edited
// string never holds, shows or hands on a lone surrogate, whatever text was brought in.
// The replacement keeps every unit's position.
std::u16string withoutLoneSurrogates(std::u16string units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isPairAt(units, static_cast<std::int64_t>(i))) {
            // Skips the low half of a valid pair so that it is not taken for a lone one.
            ++i;
        } else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i])) {
            units[i] = kReplacementCharacter;
        }
    }
    return units;
}

}  // namespace

std::int64_t CharacterEditorText::boundedCursor(const std::u16string& units) const {
    const auto length = static_cast<std::int64_t>(units.size());
    const std::int64_t cursor = std::clamp<std::int64_t>(cursor_, 0, length);
    // A cursor standing after a high half is moved past its low half. With units D83D DE00 and
    // cursor 1, isPairAt(0) holds and the answer is 2.
    return isPairAt(units, cursor - 1) ? cursor + 1 : cursor;
}

bool CharacterEditorText::insert(const std::string& text) {
    const std::u16string inserted = withoutLoneSurrogates(NSString::toUTF16(text));
    if (inserted.empty()) {
        return false;
    }
    std::u16string units = NSString::toUTF16(string_);
    const std::int64_t cursor = boundedCursor(units);
    units.insert(static_cast<std::size_t>(cursor), inserted);
    // The whole string is cleaned again, so the stored string holds no lone half whatever
    // setString gave it.
    string_ = NSString::fromUTF16(withoutLoneSurrogates(std::move(units)));
    // The cursor lands after the inserted units: a two-unit character inserted at cursor 3 leaves
    // it at 5.
    cursor_ = cursor + static_cast<std::int64_t>(inserted.size());
    return true;
}

bool CharacterEditorText::deleteBackward() {
    std::u16string units = NSString::toUTF16(string_);
    const std::int64_t cursor = boundedCursor(units);
    if (cursor == 0) {
        return false;
    }
    // A pair ending just before the cursor is removed whole. At cursor 2 over D83D DE00 both units
    // go and the cursor becomes 0.
    const std::int64_t step = isPairAt(units, cursor - 2) ? 2 : 1;
    units.erase(static_cast<std::size_t>(cursor - step), static_cast<std::size_t>(step));
    string_ = NSString::fromUTF16(withoutLoneSurrogates(std::move(units)));
    cursor_ = cursor - step;
    return true;
}

void CharacterEditorText::moveLeft() {
    const std::u16string units = NSString::toUTF16(string_);
    const std::int64_t cursor = boundedCursor(units);
    // The clamp at 0 keeps a move from the start where it is.
    cursor_ = std::max<std::int64_t>(cursor - (isPairAt(units, cursor - 2) ? 2 : 1), 0);
}

bool CharacterEditorText::moveRight() {
    const std::u16string units = NSString::toUTF16(string_);
    const std::int64_t cursor = boundedCursor(units);
    if (cursor == static_cast<std::int64_t>(units.size())) {
        // The bounded value is written back, which also pulls a stale cursor beyond the end onto
        // the end.
        cursor_ = cursor;
        return false;
    }
    cursor_ = cursor + (isPairAt(units, cursor) ? 2 : 1);
    return true;
}

void CharacterEditorText::settle() {
    // Only an empty string resets; a non-empty one keeps whatever cursor was stored.
    if (string_.empty()) {
        cursor_ = 0;
    }
}

std::string CharacterEditorText::textBeforeCursor() const {
    const std::u16string units = NSString::toUTF16(string_);
    // Cut at the bounded cursor, so a cursor that stood inside a pair keeps the pair whole in the
    // result.
    return NSString::fromUTF16(
        std::u16string_view(units).substr(0, static_cast<std::size_t>(boundedCursor(units))));
}
