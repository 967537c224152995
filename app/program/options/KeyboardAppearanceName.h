#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uikit/UITextDocumentProxy.h"

// The names of the keyboard appearances, the same on the command line and in scripts,
// in the order in which the window's shortcut goes through them.
class KeyboardAppearanceName {
public:
    static const std::vector<std::string>& names();
    static std::optional<UIKeyboardAppearance> named(const std::string& name);
    // The appearance after this one, the last going back to the first.
    static UIKeyboardAppearance next(UIKeyboardAppearance appearance);
};
