/*
 * Keeps an editable string and a cursor index into it, both changed only by the button handlers
 * below. Insertion splices text in at the cursor and moves the cursor past it, deletion removes
 * the character just before the cursor, and the arrows move the cursor within zero and the
 * string's length. OK and Cancel hand the outcome to the delegate.
 */
#include "editor/CharacterEditor.h"

#include "editor/CharacterEditorDelegate.h"
#include "foundation/NSString.h"
#include "uikit/UIPasteboard.h"

// The editor's string and cursor. Every change ends with updateUIElements, which also
// puts the cursor at 0 when the string is empty (CharacterEditorView.cpp).

void CharacterEditor::addCharacterWithCharacter(const std::string& text) {
    // An empty insertion returns before any change or redraw. For example, "ab" with the cursor at
    // 1 plus "x" gives "axb" with the cursor at 2.
    const auto length = static_cast<std::int64_t>(NSString::length(text));
    if (length == 0) {
        return;
    }
    const auto cursor = static_cast<std::size_t>(cursorPosition_);
    const std::string before = NSString::substringToIndex(workingString_, cursor);
    const std::string after = NSString::substringFromIndex(workingString_, cursor);
    workingString_ = NSString::stringWithFormat("%@%@%@", {before, text, after});
    cursorPosition_ += length;
    updateUIElements();
}

void CharacterEditor::deleteCharacterAtCurrentPosition() {
    // At zero there is nothing before the cursor, and the guard keeps the cursor - 1 below from
    // wrapping.
    if (cursorPosition_ == 0) {
        return;
    }
    const auto cursor = static_cast<std::size_t>(cursorPosition_);
    // For example, "axb" with the cursor at 2 gives "a" and "b", so the result is "ab" with the
    // cursor at 1.
    const std::string before = NSString::substringToIndex(workingString_, cursor - 1);
    const std::string after = NSString::substringFromIndex(workingString_, cursor);
    workingString_ = NSString::stringWithFormat("%@%@", {before, after});
    cursorPosition_ -= 1;
    updateUIElements();
}

void CharacterEditor::leftArrowButtonPressed(NSObject* /*sender*/) {
    // The cursor is clamped at 0, and the view is still updated.
    cursorPosition_ -= 1;
    if (cursorPosition_ < 0) {
        cursorPosition_ = 0;
    }
    updateUIElements();
}

void CharacterEditor::rightArrowButtonPressed(NSObject* /*sender*/) {
    const auto length = static_cast<std::int64_t>(NSString::length(workingString_));
    if (cursorPosition_ != length) {
        cursorPosition_ += 1;
        updateUIElements();
        return;
    }
    // At the end the right arrow types a space, so a trailing space can be entered.
    addCharacterWithCharacter(" ");
}

void CharacterEditor::spaceButtonPressed(NSObject* /*sender*/) {
    addCharacterWithCharacter(" ");
}

void CharacterEditor::pasteButtonPressed(NSObject* /*sender*/) {
    const auto& pasted = UIPasteboard::generalPasteboard().string();
    // A missing or empty pasteboard string changes nothing and leaves the view as it was.
    if (pasted && !pasted->empty()) {
        addCharacterWithCharacter(*pasted);
    }
}

void CharacterEditor::okButtonPressed(NSObject* /*sender*/) {
    // Without a delegate, OK and Cancel do nothing.
    if (delegate_) {
        delegate_->CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
            this, workingString_);
    }
}

void CharacterEditor::cancelButtonPressed(NSObject* /*sender*/) {
    if (delegate_) {
        delegate_->CharacterEditorDelegateDelegateCancelButtonPressed(this);
    }
}
