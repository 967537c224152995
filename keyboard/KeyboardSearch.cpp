/*
 * Holds the search's query and results: every edit goes through setQuery, which finds again and
 * then tells the change listener.
 */
#include "keyboard/KeyboardSearch.h"

void KeyboardSearch::setQuery(std::string query) {
    if (query == query_) {
        return;
    }
    query_ = std::move(query);
    // Without a finder, or for an empty query, the results are emptied rather than asked for.
    results_ = query_.empty() || !finder_ ? std::vector<std::string>{} : finder_(query_);
    if (listener_) {
        listener_();
    }
}

void KeyboardSearch::setOpen(bool open) {
    if (open == open_) {
        return;
    }
    open_ = open;
    if (openListener_) {
        openListener_(open);
    }
}

void KeyboardSearch::typeText(const std::string& text) {
    setQuery(query_ + text);
}

void KeyboardSearch::deleteBackward() {
    if (query_.empty()) {
        return;
    }
    // Back over the continuation bytes to the start of the last character.
    std::size_t end = query_.size() - 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character: for "é" (C3 A9) the walk steps back
    // from A9 to C3, and both bytes go.
    while (end > 0 && (static_cast<unsigned char>(query_[end]) & 0xC0) == 0x80) {
        --end;
    }
    setQuery(query_.substr(0, end));
}
