#pragma once

#include "window/WindowInput.h"

class HostSession;
class WindowHost;

// What the computer's keyboard does in the program's window: in the field and clipboard
// targets it types into the field, or into the search's query while the search is open,
// Ctrl+F opens the search and Escape leaves it (or quits); Tab takes the focus to the
// keyboard's keys, where the moving keys, Return, Space and the menu key use them and
// Escape brings the focus back to the field; in the panel it reaches only an open search;
// and Ctrl+plus, Ctrl+minus and Ctrl+0 zoom a desktop window.
class WindowKeys {
public:
    // The text and the editing keys of the window's input, and the shortcuts that go with
    // them. The host and the session outlive the handlers.
    static WindowInput typeIntoField(WindowHost& host, HostSession& session);
    static WindowInput typeIntoPanelSearch(WindowHost& host, HostSession& session);
    // Tab and Shift+Tab, Return and the keypad's Enter, Space, and the menu key or Shift+F10.
    static void addFocusKeys(WindowHost& host, HostSession& session);
    // On every key that types those characters (with or without Shift, and on the keypad).
    static void addZoomShortcuts(WindowHost& host);
};
