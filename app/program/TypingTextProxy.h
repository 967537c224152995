#pragma once

#include <functional>
#include <string>

#include "uikit/UITextDocumentProxy.h"

// The text-document proxy of a keyboard that types into another application: insertions
// and deletions go to handlers (which send them as key events), and the appearance is the
// one that a source (the host's field) asks for. What the other application holds is not
// known here, so it always may have text to delete.
class TypingTextProxy : public UITextDocumentProxy {
public:
    using InsertHandler = std::function<void(const std::string& text)>;
    using DeleteHandler = std::function<void()>;

    TypingTextProxy(const UITextDocumentProxy& appearanceSource, InsertHandler insert,
                    DeleteHandler deleteBackward);

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return true; }
    UIKeyboardAppearance keyboardAppearance() const override;

private:
    const UITextDocumentProxy& appearanceSource_;
    InsertHandler insert_;
    DeleteHandler deleteBackward_;
};
