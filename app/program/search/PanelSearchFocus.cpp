/*
 * Tracks in borrowed_ whether the panel holds focus borrowed from another window, so focus is
 * given back at most once per borrow.
 */
#include "program/search/PanelSearchFocus.h"

#include <iostream>

#include "foundation/Localization.h"

void PanelSearchFocus::searchOpened(bool open) {
    if (open && !borrowed_) {
        // A failed borrow leaves borrowed_ false, so nothing is given back later.
        borrowed_ = host_.borrowFocus();
        return;
    }
    if (!open && borrowed_) {
        // Cleared before the call, so a failed return is not tried again.
        borrowed_ = false;
        host_.returnFocus();
    }
}

bool PanelSearchFocus::returnFocus() {
    if (!borrowed_) {
        // Nothing borrowed counts as success: typing may go ahead.
        return true;
    }
    borrowed_ = false;
    return host_.returnFocus();
}

bool PanelSearchFocus::beforeTyping(const std::string& text) {
    if (returnFocus()) {
        return true;
    }
    if (host_.setClipboardText(text)) {
        std::cerr << tr("glyphboard: the window that had the focus cannot have it back; the "
                        "text is on the clipboard")
                  << "\n";
    } else {
        std::cerr << tr("glyphboard: the window that had the focus cannot have it back, and "
                        "the clipboard refused the text")
                  << "\n";
    }
    return false;
}
