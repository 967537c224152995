#pragma once

#include <functional>
#include <string>

// The panel's keyboard focus while its search takes the computer's keyboard: borrowed from
// the focused window as the search opens, and given back as it closes and before a found
// key types, so that the key goes where the person was typing. Where the focus cannot be
// given back (that window is gone), the text goes to the clipboard instead, with one line
// that says so.
class PanelSearchFocus {
public:
    // The window host's calls: borrow the focus, give it back, put text on the clipboard;
    // each answers whether it worked.
    struct Host {
        std::function<bool()> borrowFocus;
        std::function<bool()> returnFocus;
        std::function<bool(const std::string& text)> setClipboardText;
    };
    explicit PanelSearchFocus(Host host) : host_(std::move(host)) {}

    void searchOpened(bool open);
    // Gives the focus back if it is borrowed; false when it was and could not go back.
    bool returnFocus();
    // Before a key types: true when it may type into the focused window; false when the
    // text went to the clipboard instead.
    bool beforeTyping(const std::string& text);

private:
    Host host_;
    bool borrowed_ = false;
};
