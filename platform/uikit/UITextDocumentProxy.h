#pragma once

#include <string>

enum UIKeyboardAppearance : long {
    UIKeyboardAppearanceDefault = 0,
    UIKeyboardAppearanceDark = 1,
    UIKeyboardAppearanceLight = 2,
};

// The text field that a keyboard types into, as the system hands it to the keyboard.
class UITextDocumentProxy {
public:
    virtual ~UITextDocumentProxy() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    virtual UIKeyboardAppearance keyboardAppearance() const = 0;
};
