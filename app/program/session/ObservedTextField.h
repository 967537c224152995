#pragma once

#include <functional>
#include <string>

#include "program/session/HostTextField.h"

// The host's text field, telling its view after every change of its text, so that what
// is on screen follows the keyboard's insertions and deletions.
class ObservedTextField : public HostTextField {
public:
    using ChangeHandler = std::function<void()>;
    void setChangeHandler(ChangeHandler handler) { changeHandler_ = std::move(handler); }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void moveInsertionPoint(Motion motion) override;
    void setInsertionPoint(std::size_t byteOffset) override;
    void replaceText(std::size_t fromByte, std::size_t toByte, const std::string& text) override;
    // Empties the field and tells its view.
    void clearText();

private:
    void didChange();

    ChangeHandler changeHandler_;
};
