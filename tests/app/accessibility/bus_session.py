"""What the screen reader scripts share: the accessibility bus of the test's own session, the
program's objects on it, and waiting for what the bus and the reader answer in their own time.

A script imports it first: it ends the script with status 77 (a skipped test) when pyatspi
or the bus's launcher is missing, and failures end it with status 1 and one line on stderr.
"""

import os
import subprocess
import sys
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# What begins a failure's line: the script's own name, set by the script.
prefix = "accessibility"


def fail(message):
    print(prefix + ": " + message, file=sys.stderr)
    sys.exit(1)


def skip(message):
    print(message, file=sys.stderr)
    sys.exit(SKIP)


try:
    import pyatspi
except ImportError:
    skip("python3-pyatspi is not installed (scripts/setup installs it)")
if not os.access(LAUNCHER, os.X_OK):
    skip("at-spi2-core is not installed (scripts/setup installs it)")


def wait_for(what, probe, seconds=30.0, fails=True):
    """Polls probe until it answers something true, and answers that; after the seconds,
    fails, or answers None where it need not."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # An object that went while we asked: ask again.
            found = None
        if found:
            return found
        time.sleep(0.1)
    if not fails:
        return None
    fail("timed out waiting for " + what)


def start_bus():
    """Starts the accessibility bus's launcher and waits for the bus; the program decides at
    its start whether a bus runs, so the bus comes first."""
    launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"])
    wait_for("the accessibility bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
         "string:org.a11y.Bus"], capture_output=True, text=True).stdout.find("true") >= 0)
    return launcher


def application():
    """The program on the bus, or None while it is not there."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        child = desktop.getChildAtIndex(index)
        if child is not None and child.name == "Glyphboard":
            return child
    return None


def find(root, predicate):
    return pyatspi.findDescendant(root, predicate, True)
