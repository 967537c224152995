#!/usr/bin/python3
"""A screen reader's view of the keyboard, for the accessibility test.

Run inside a session bus of its own (dbus-run-session) with DISPLAY set: starts the
accessibility bus, starts the program (argv[1], with the rest as its arguments), finds it
on the bus, checks its keys and presses some. Exits 0 when all went as a screen reader
needs, 77 when a tool is missing, 1 with a line on stderr otherwise.
"""

import subprocess
import sys

from bus_session import fail, find, pyatspi, start_bus, wait_for, application


def grid_keys(app):
    grid = find(app, lambda o: o.getRoleName() == "list" and o.name == "Symbols")
    if grid is None:
        return []
    return [grid.getChildAtIndex(i) for i in range(grid.childCount)]


def click(accessible):
    action = accessible.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == "click":
            action.doAction(index)
            return
    fail("no click action on " + accessible.name)


def field_text(app):
    field = find(app, lambda o: o.getRoleName() == "entry")
    if field is None:
        return None
    text = field.queryText()
    return text.getText(0, -1)


def check_extents(app, key):
    """The key lies inside the window, with a size, where the screen reader looks for it."""
    frame = find(app, lambda o: o.getRoleName() == "frame")
    fx, fy, fw, fh = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    kx, ky, kw, kh = key.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if kw <= 0 or kh <= 0 or kx < fx or ky < fy or kx + kw > fx + fw or ky + kh > fy + fh:
        fail("the key lies at %r, outside the window at %r" %
             ((kx, ky, kw, kh), (fx, fy, fw, fh)))
    found = frame.queryComponent().getAccessibleAtPoint(kx + kw // 2, ky + kh // 2,
                                                        pyatspi.DESKTOP_COORDS)
    if found is None:
        fail("nothing in the window at the key's centre")


def main():
    launcher = start_bus()
    program = None
    try:
        program = subprocess.Popen(sys.argv[1:])
        app = wait_for("the application on the bus", application)
        if find(app, lambda o: o.getRoleName() == "frame") is None:
            fail("the application has no frame")
        keys = wait_for("the grid's keys", lambda: grid_keys(app))
        buttons = [key for key in keys if key.getRoleName() == "push button"]
        if len(buttons) != len(keys) or len(buttons) < 10:
            fail("expected the grid's keys as push buttons, found %d of %d" %
                 (len(buttons), len(keys)))
        for key in buttons:
            if not key.getState().contains(pyatspi.STATE_SHOWING):
                fail("a key on screen is not showing: " + key.name)
        copyright_key = wait_for("the copyright key", lambda: find(
            app, lambda o: o.getRoleName() == "push button" and o.description == "U+00A9"))
        if "copyright" not in copyright_key.name.lower():
            fail("the copyright key is named " + repr(copyright_key.name))
        check_extents(app, copyright_key)
        before = field_text(app)
        click(copyright_key)
        wait_for("the copyright sign in the field", lambda: field_text(app) == before + "\u00a9")
        # A screen reader's own typing: text put into the field before the sign.
        field = find(app, lambda o: o.getRoleName() == "entry")
        if not field.getState().contains(pyatspi.STATE_EDITABLE):
            fail("the field is not editable")
        field.queryEditableText().insertText(len(before), "\u2192", len("\u2192".encode()))
        wait_for("the arrow before the copyright sign",
                 lambda: field_text(app) == before + "\u2192\u00a9")

        names_before = sorted(key.name for key in grid_keys(app))
        favorites = find(app, lambda o: o.getRoleName() == "push button" and
                         o.name == "Favourites")
        if favorites is None:
            fail("no favourites key")
        click(favorites)
        wait_for("the favourites key checked", lambda: favorites.getState().contains(
            pyatspi.STATE_CHECKED))
        wait_for("the grid's keys to change",
                 lambda: sorted(key.name for key in grid_keys(app)) != names_before)
    finally:
        if program is not None:
            program.terminate()
            program.wait(10)
        launcher.terminate()
        launcher.wait(10)
    if program.returncode != 0:
        fail("the program ended with status %d" % program.returncode)
    print("accessibility: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
