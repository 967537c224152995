#!/usr/bin/python3
"""A GTK text entry for the tests of typing into other applications.

Usage: gtk_entry.py FOLDER [--gtk 4] [--title TITLE]. Writes the entry's whole text to
FOLDER/text on every change, the window's X id to FOLDER/window once shown (the word
"wayland" for a window of a Wayland compositor), and appends "in" or "out" to FOLDER/focus
whenever the window gains or loses the keyboard focus. Each file is replaced whole, so a
reader never sees half of it. GTK 3 unless --gtk 4 is given; the window system is GTK's
choice (GDK_BACKEND).
"""
import argparse
import os

import gi


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path + ".tmp", "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--gtk", choices=["3", "4"], default="3")
    parser.add_argument("--title", default="GTK receiver")
    arguments = parser.parse_args()
    folder = arguments.folder
    gi.require_version("Gtk", arguments.gtk + ".0")
    from gi.repository import GLib, Gtk

    # The X11 surfaces' type, which tells the window's X id, is there only once loaded.
    try:
        gi.require_version("GdkX11", arguments.gtk + ".0")
        from gi.repository import GdkX11  # noqa: F401
    except (ImportError, ValueError):
        pass

    focus = []

    def focused(active):
        state = "in" if active else "out"
        if not focus or focus[-1] != state:
            focus.append(state)
            write(folder, "focus", "\n".join(focus) + "\n")

    def shown(window):
        surface = window.get_surface() if arguments.gtk == "4" else window.get_window()
        xid = getattr(surface, "get_xid", None)
        write(folder, "window", str(xid()) if xid else "wayland")
        return False

    write(folder, "text", "")
    entry = Gtk.Entry()
    entry.connect("changed", lambda widget: write(folder, "text", widget.get_text()))
    window = Gtk.Window(title=arguments.title)
    window.connect("notify::is-active", lambda widget, _: focused(widget.is_active()))
    if arguments.gtk == "4":
        window.set_child(entry)
        window.connect("map", shown)
        loop = GLib.MainLoop()
        window.connect("close-request", lambda *unused: loop.quit() or False)
        window.present()
        loop.run()
    else:
        window.move(0, 0)
        window.add(entry)
        window.connect("map-event", lambda widget, _: shown(widget))
        window.connect("destroy", Gtk.main_quit)
        window.show_all()
        Gtk.main()


if __name__ == "__main__":
    main()
