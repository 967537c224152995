#pragma once

#include <cstddef>
#include <string>

#include "uikit/UITextDocumentProxy.h"

// The text field above the keyboard, as the host program shows it: its text with an
// insertion point (at the end unless moved) and the appearance it asks of keyboards.
class HostTextField : public UITextDocumentProxy {
public:
    const std::string& text() const { return text_; }
    // The insertion point, as a byte offset into the text.
    std::size_t insertionPoint() const { return insertionPoint_; }
    // Never inside a character's bytes: an offset there goes back to the character's start.
    virtual void setInsertionPoint(std::size_t byteOffset);
    void clear();

    // Where the computer's arrow, Home and End keys move the insertion point: one
    // user-perceived character back or forward, or to either end.
    enum class Motion { Backward, Forward, Start, End };
    virtual void moveInsertionPoint(Motion motion);

    void insertText(const std::string& text) override;
    // Replaces the bytes between two offsets (each taken back to its character's start)
    // with the text, and puts the insertion point after it, as a screen reader's edits do.
    virtual void replaceText(std::size_t fromByte, std::size_t toByte, const std::string& text);
    // Removes the user-perceived character before the insertion point, as the platform
    // does: a symbol with its variation selector goes in one step.
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }

    UIKeyboardAppearance keyboardAppearance() const override { return appearance_; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) { appearance_ = appearance; }

private:
    std::size_t characterStart(std::size_t byteOffset) const;

    std::string text_;
    std::size_t insertionPoint_ = 0;
    UIKeyboardAppearance appearance_ = UIKeyboardAppearanceDefault;
};
