#pragma once

#include <string>

class CharacterEditor;

// What the character editor reports to the keyboard: the composition was cancelled, or
// confirmed with its string (also an empty one). The editor neither clears nor hides
// itself; that is the receiver's work.
class CharacterEditorDelegate {
public:
    virtual ~CharacterEditorDelegate() = default;
    virtual void CharacterEditorDelegateDelegateCancelButtonPressed(CharacterEditor* editor) = 0;
    virtual void CharacterEditorDelegateDelegateOKButtonPressedwithControllerWithString(
        CharacterEditor* editor, const std::string& string) = 0;
};
