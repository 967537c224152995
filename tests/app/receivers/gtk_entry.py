#!/usr/bin/python3
"""A GTK 3 text entry for the tests of typing through the input method bus.

Usage: gtk_entry.py FOLDER. Writes the entry's whole text to FOLDER/text on every change,
the X window's id to FOLDER/window once shown, and appends "in" or "out" to FOLDER/focus
whenever the window gains or loses the keyboard focus. Each file is replaced whole, so a
reader never sees half of it.
"""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import GdkX11, Gtk  # noqa: E402,F401


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path + ".tmp", "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(path + ".tmp", path)


def main():
    folder = sys.argv[1]
    focus = []
    window = Gtk.Window(title="GTK receiver")
    window.move(0, 0)
    entry = Gtk.Entry()
    window.add(entry)
    entry.connect("changed", lambda widget: write(folder, "text", widget.get_text()))

    def focused(state):
        focus.append(state)
        write(folder, "focus", "\n".join(focus) + "\n")
        return False

    window.connect("focus-in-event", lambda *args: focused("in"))
    window.connect("focus-out-event", lambda *args: focused("out"))
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    write(folder, "window", str(window.get_window().get_xid()))
    Gtk.main()


if __name__ == "__main__":
    main()
