#include "keyboard/editor/CharacterEditor.h"

#include "keyboard/editor/CharacterEditorDelegate.h"
#include "uikit/UIPasteboard.h"

// The editor's operations. The string and cursor rules are CharacterEditorText's; every
// change ends with updateUIElements (CharacterEditorView.cpp), and a refused one does not
// redraw.

void CharacterEditor::addCharacterWithCharacter(const std::string& text) {
    if (text_.insert(text)) {
        updateUIElements();
    }
}

void CharacterEditor::deleteCharacterAtCurrentPosition() {
    if (text_.deleteBackward()) {
        updateUIElements();
    }
}

void CharacterEditor::leftArrowButtonPressed(NSObject* /*sender*/) {
    text_.moveLeft();
    updateUIElements();  // also when the cursor stood at the start
}

void CharacterEditor::rightArrowButtonPressed(NSObject* /*sender*/) {
    if (text_.moveRight()) {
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
    // The whole text, line breaks included; no string or an empty one changes nothing.
    const auto& pasted = UIPasteboard::generalPasteboard().string();
    if (pasted && !pasted->empty()) {
        addCharacterWithCharacter(*pasted);
    }
}

void CharacterEditor::okButtonPressed(NSObject* /*sender*/) {
    if (delegate_) {
        // A copy: the delegate clears the working string while it still uses this one.
        const std::string composed = text_.string();
        delegate_->CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(this,
                                                                                          composed);
    }
}

void CharacterEditor::cancelButtonPressed(NSObject* /*sender*/) {
    if (delegate_) {
        delegate_->CharacterEditorDelegateDelegateCancelButtonPressed(this);
    }
}
