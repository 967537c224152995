#pragma once

#include <string>

#include "render/GraphemeClusters.h"
#include "uikit/UITextDocumentProxy.h"

// The text field that the keyboard's tests type into: its text, typed at the end, and the
// appearance it asks of keyboards. Deleting backward removes a whole user-perceived
// character, by the same boundaries as the host program's field, so that the keyboard's
// tests need nothing of the program.
class KeyboardTestTextField : public UITextDocumentProxy {
public:
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

    void insertText(const std::string& text) override { text_ += text; }
    void deleteBackward() override {
        text_.erase(GraphemeClusters::previousBoundary(text_, text_.size()));
    }
    bool hasText() const override { return !text_.empty(); }

    UIKeyboardAppearance keyboardAppearance() const override { return appearance_; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) { appearance_ = appearance; }

private:
    std::string text_;
    UIKeyboardAppearance appearance_ = UIKeyboardAppearanceDefault;
};
