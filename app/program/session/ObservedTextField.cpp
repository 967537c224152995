/*
 * Wraps each editing call of the host field so that the change handler runs after the base class
 * has finished the edit. The handler therefore sees the new text and insertion point. clearText is
 * the notifying way to empty the field, since the base class's clear does not notify.
 */
#include "program/session/ObservedTextField.h"

void ObservedTextField::insertText(const std::string& text) {
    HostTextField::insertText(text);
    didChange();
}

void ObservedTextField::deleteBackward() {
    HostTextField::deleteBackward();
    didChange();
}

void ObservedTextField::moveInsertionPoint(Motion motion) {
    HostTextField::moveInsertionPoint(motion);
    didChange();
}

void ObservedTextField::setInsertionPoint(std::size_t byteOffset) {
    HostTextField::setInsertionPoint(byteOffset);
    didChange();
}

void ObservedTextField::replaceText(std::size_t fromByte, std::size_t toByte,
                                    const std::string& text) {
    HostTextField::replaceText(fromByte, toByte, text);
    didChange();
}

void ObservedTextField::clearText() {
    // clear is not virtual, so calling it on the field directly tells no one.
    clear();
    didChange();
}

void ObservedTextField::didChange() {
    // Without a handler the edits still happen, but no view is told.
    if (changeHandler_) {
        changeHandler_();
    }
}
