/*
 * Forwards insertions and deletions to the handlers given at construction, and asks the appearance
 * source for the appearance at each call.
 */
#include "program/TypingTextProxy.h"

#include <utility>

TypingTextProxy::TypingTextProxy(const UITextDocumentProxy& appearanceSource, InsertHandler insert,
                                 DeleteHandler deleteBackward)
    : appearanceSource_(appearanceSource),
      insert_(std::move(insert)),
      deleteBackward_(std::move(deleteBackward)) {}

void TypingTextProxy::insertText(const std::string& text) {
    // An empty handler makes the call do nothing.
    if (insert_) {
        insert_(text);
    }
}

void TypingTextProxy::deleteBackward() {
    if (deleteBackward_) {
        deleteBackward_();
    }
}

UIKeyboardAppearance TypingTextProxy::keyboardAppearance() const {
    return appearanceSource_.keyboardAppearance();
}
