#pragma once

#include <optional>
#include <string>

#include "foundation/PlistValue.h"

// Whether the store can write a value as it stands: every string and key UTF-8 text
// made only of characters that XML 1.0 allows (no control characters other than tab,
// line feed and carriage return, no U+FFFE or U+FFFF), and arrays and dictionaries
// nested no deeper than a stored file may be. A value that passes reads back equal.
class StoreValueCheck {
public:
    // None when the value can be written under a key of the store's top level; else what
    // is wrong with it, in a few words.
    static std::optional<std::string> problemWith(const PlistValue& value);
    // The same for text alone (a string or a key).
    static std::optional<std::string> problemWithText(const std::string& text);
    // The text as a stored file can hold it: each ill-formed part and each character that
    // XML forbids (a NUL among them) replaced by U+FFFD. Text that passes comes back as it is.
    static std::string writableText(const std::string& text);
};
