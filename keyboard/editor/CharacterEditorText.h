#pragma once

#include <cstdint>
#include <string>

// The composer's string and its cursor, apart from any view. Positions count UTF-16 code
// units, as the platform's strings do: a character beyond the Basic Multilingual Plane
// is two units, and a character with a variation selector is two or more.
//
// The cursor moves and deletes by one unit, except that it never stops inside a
// surrogate pair: the two units of a character beyond the Basic Multilingual Plane are
// crossed and deleted together, so that no half of one is ever made. A variation
// selector is a character of its own and stays its own step.
class CharacterEditorText {
public:
    // The setters store their value and nothing more; a caller keeps the cursor within
    // the string, or sets the empty string and leaves the next settle to reset it.
    const std::string& string() const { return string_; }
    void setString(std::string string) { string_ = std::move(string); }
    std::int64_t cursor() const { return cursor_; }
    void setCursor(std::int64_t cursor) { cursor_ = cursor; }

    // Inserts the text at the cursor and puts the cursor after it. An empty text changes
    // nothing and answers false.
    bool insert(const std::string& text);
    // Removes the character before the cursor; false at the start, where nothing changes.
    bool deleteBackward();
    // Moves the cursor one character left; at the start it stays.
    void moveLeft();
    // Moves the cursor one character right; false at the end, where it does not move.
    bool moveRight();
    // The rule of every redraw: an empty string puts the cursor at 0.
    void settle();
    // The part of the string before the cursor.
    std::string textBeforeCursor() const;

private:
    // The cursor as the operations use it: within the string, and after a surrogate pair
    // rather than inside it. A stale cursor that a caller left beyond the end would
    // otherwise put the next insertion's cursor past the string's end.
    std::int64_t boundedCursor(const std::u16string& units) const;

    std::string string_;
    std::int64_t cursor_ = 0;
};
