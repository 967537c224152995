#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

// The text before the cursor of the application that has the focus, as far as an input
// method engine knows it: what the application told last, with what the engine committed
// and deleted since. The application tells its text some time after each change, so a
// text it tells may be older than the engine's last changes: one that matches the text
// after a change the engine made acknowledges that change and those before it, and leaves
// what the engine knows; any other text (the person typed, or moved the cursor) replaces
// it. UTF-8 throughout.
class CursorTextModel {
public:
    // The focus moved: nothing is known until the application tells.
    void forget();
    // The application told the text before its cursor (with no selection).
    void told(const std::string& beforeCursor);
    // The engine committed the text at the cursor.
    void committed(const std::string& text);
    // The engine deleted the last bytes before the cursor.
    void deleted(std::size_t bytes);

    // The text before the cursor; none while the application told nothing.
    const std::optional<std::string>& beforeCursor() const { return beforeCursor_; }

private:
    void changed(std::string after);

    std::optional<std::string> beforeCursor_;
    // The texts after the engine's changes that the application has not told yet, oldest
    // first; a few at most, as the application tells after each.
    std::deque<std::string> unacknowledged_;
};
