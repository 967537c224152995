#pragma once

#include <string>

// What an assistive technology asked of an object: its action "click", or, of an editable
// entry, its characters from start to end (counted in characters, code points) replaced by
// the text, or its insertion point moved to start. Inserting is replacing an empty range,
// deleting is replacing with nothing.
struct AccessibleRequest {
    enum class Kind { Click, ReplaceText, MoveCaret };

    std::string id{};
    Kind kind = Kind::Click;
    long start = 0;
    long end = 0;
    std::string text{};

    bool operator==(const AccessibleRequest& other) const = default;
};
