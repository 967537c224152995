#pragma once

#include <functional>
#include <string>
#include <vector>

// The keyboard's search: the query typed so far and the keys found for it, best first. The
// finding itself is given from outside (the program's index of names), so that the keyboard
// needs no index and tests give a finder of their own; without one there is no search.
class KeyboardSearch {
public:
    // The texts found for a query, best first; asked only for a query with a character.
    using Finder = std::function<std::vector<std::string>(const std::string& query)>;

    void setFinder(Finder finder) { finder_ = std::move(finder); }
    bool available() const { return static_cast<bool>(finder_); }
    // Told after the query and the results changed.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }
    // Told when the keyboard starts and stops showing the search, so that a host can give
    // it the computer's keyboard meanwhile.
    void setOpenListener(std::function<void(bool open)> listener) {
        openListener_ = std::move(listener);
    }
    bool isOpen() const { return open_; }
    void setOpen(bool open);

    const std::string& query() const { return query_; }
    const std::vector<std::string>& results() const { return results_; }

    // Replaces the query and finds its results; an empty query finds nothing.
    void setQuery(std::string query);
    void typeText(const std::string& text);
    // Takes the query's last character away.
    void deleteBackward();

private:
    Finder finder_;
    std::function<void()> listener_;
    std::function<void(bool open)> openListener_;
    bool open_ = false;
    std::string query_;
    std::vector<std::string> results_;
};
