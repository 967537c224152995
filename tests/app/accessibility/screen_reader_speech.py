#!/usr/bin/python3
"""What a real screen reader speaks of the keyboard, for the screen reader test.

Run inside a session bus of its own (dbus-run-session) with DISPLAY set and HOME a folder of
the test's own: starts a window manager (the screen reader finds the window under the pointer
through it), the accessibility bus and the screen reader (headless, its speech
through the speech server's dummy output, what it says read from its debug log), then the
program (argv[1]) twice:

- with its own field: the computer's Tab gives a key the focus, and its name and role are
  spoken; a key clicked types into the field, and what it typed is spoken;
- as a panel, which never has the focus: the pointer resting on a key has its name spoken
  (the screen reader's mouse review).

Exits 0 when all was spoken, 77 when a tool is missing, 1 with a line on stderr otherwise.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import bus_session
from bus_session import application, fail, find, pyatspi, skip, start_bus, wait_for

bus_session.prefix = "screen reader"
for tool in ("orca", "xdotool", "speech-dispatcher", "openbox"):
    if shutil.which(tool) is None:
        skip(tool + " is not installed (scripts/setup installs it)")

# Starts the screen reader with its debug log written a line at a time, so that what it
# spoke can be read while it runs (it writes the log through a buffer of its own otherwise).
READER = """
import builtins, runpy, sys
log = sys.argv[1]
plain_open = builtins.open
def line_buffered_open(file, mode="r", buffering=-1, *rest, **named):
    if file == log and "w" in mode:
        buffering = 1
    return plain_open(file, mode, buffering, *rest, **named)
builtins.open = line_buffered_open
sys.argv = ["orca", "--debug-file", log] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""
# "SPEECH OUTPUT: 'registered push button.'{'established': False}": the text, and the voice.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)' ?(\{.*\})?$", re.MULTILINE)


class Speech:
    """What the screen reader spoke, from its debug log, each line once."""

    def __init__(self, log):
        self.log = log
        self.read = 0

    def all(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as file:
                return [match.group(1) for match in SPOKEN.finditer(file.read())]
        except FileNotFoundError:
            return []

    def mark(self):
        """What is spoken from now on is what the next wait looks at."""
        self.read = len(self.all())

    def since(self):
        return self.all()[self.read:]

    def wait_for(self, what, predicate):
        if not wait_for(what, lambda: any(predicate(line) for line in self.since()), fails=False):
            fail("timed out waiting for %s; spoken since: %r" % (what, self.since()))


def centre(accessible):
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x + width // 2, y + height // 2


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, capture_output=True)


def key_with_code_point(app, code_point):
    return wait_for("the key of " + code_point, lambda: find(
        app, lambda o: o.getRoleName() == "push button" and o.description == code_point))


# The programs started, stopped whatever happens.
programs = []


def start_program(arguments, folder):
    program = subprocess.Popen(arguments + ["--store", os.path.join(folder, "store.plist")])
    programs.append(program)
    app = wait_for("the application on the bus", application)
    frame = wait_for("its frame", lambda: find(app, lambda o: o.getRoleName() == "frame"))
    return program, app, frame


def stop_program(program):
    program.terminate()
    program.wait(10)
    if program.returncode != 0:
        fail("the program ended with status %d" % program.returncode)
    wait_for("the application to leave the bus", lambda: application() is None)


def check_field(program_path, folder, speech):
    """With its own field the window has the focus: the reader follows the focus onto the
    keys and speaks what a key types."""
    program, app, frame = start_program([program_path, "--target", "field"], folder)
    window = wait_for("the window", lambda: subprocess.run(
        ["xdotool", "search", "--name", "^Glyphboard$"], capture_output=True,
        text=True).stdout.split())[0]
    xdotool("windowactivate", "--sync", window)
    wait_for("the frame active", lambda: frame.getState().contains(pyatspi.STATE_ACTIVE))

    speech.mark()
    xdotool("key", "Tab")
    focused = wait_for("a key with the focus", lambda: find(
        app, lambda o: o.getRoleName() == "push button" and
        o.getState().contains(pyatspi.STATE_FOCUSED)))
    speech.wait_for("the focused key's name and role",
                    lambda line: line == focused.name + " push button.")

    # Escape gives the field the focus back; a key clicked then types into it, which the
    # reader speaks as the character typed.
    xdotool("key", "Escape")
    field = wait_for("the field focused", lambda: find(
        app, lambda o: o.getRoleName() == "entry" and
        o.getState().contains(pyatspi.STATE_FOCUSED)))
    copyright_key = key_with_code_point(app, "U+00A9")
    speech.mark()
    x, y = centre(copyright_key)
    xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
    wait_for("the copyright sign in the field",
             lambda: field.queryText().getText(0, -1).endswith("\u00a9"))
    # The character typed is spoken as itself (the pointer passing over the key has the key
    # spoken too, "copyright push button.", which is not what was typed).
    speech.wait_for("the copyright sign typed", lambda line: line == "\u00a9")
    stop_program(program)


def check_panel(program_path, folder, speech):
    """The panel never has the focus: the pointer resting on a key has it spoken."""
    program, app, _ = start_program([program_path, "--target", "focused", "--via", "xtest"],
                                    folder)
    for code_point in ("U+00AE", "U+00A9"):
        key = key_with_code_point(app, code_point)
        speech.mark()
        x, y = centre(key)
        xdotool("mousemove", "--sync", str(x), str(y))
        speech.wait_for("the name of the key under the pointer",
                        lambda line, name=key.name: line == name + " push button.")
    stop_program(program)


def configure_speech_server():
    """The speech server speaks through its dummy output, its sound going nowhere; it reads
    its settings from the test's own home."""
    home = os.environ["HOME"]
    settings = os.path.join(home, ".config", "speech-dispatcher")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "speechd.conf"), "w") as file:
        file.write('AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\n'
                   'DefaultModule dummy\n')
    with open(os.path.join(home, ".libao"), "w") as file:
        file.write("default_driver=null\n")


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(10)


def main():
    program_path = sys.argv[1]
    configure_speech_server()
    folder = tempfile.mkdtemp(prefix="glyphboard-speech-")
    preferences = os.path.join(folder, "orca")
    os.makedirs(preferences)
    # Echo by character speaks what is typed into the focused field; mouse review speaks
    # what lies under the pointer. Both are the reader's own settings, off by default.
    with open(os.path.join(preferences, "user-settings.conf"), "w") as file:
        json.dump({"general": {"enableEchoByCharacter": True, "enableMouseReview": True},
                   "pronunciations": {}, "keybindings": {},
                   "profiles": {"default": {"profile": ["Default", "default"]}}}, file)
    log = os.path.join(folder, "orca.log")
    speech = Speech(log)
    window_manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
    launcher = start_bus()
    reader = None
    try:
        reader = subprocess.Popen([sys.executable, "-c", READER, log, "--user-prefs", preferences],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        speech.wait_for("the screen reader to start", lambda line: line.startswith("Screen reader on"))
        check_field(program_path, folder, speech)
        check_panel(program_path, folder, speech)
    finally:
        for program in programs:
            if program.poll() is None:
                stop(program)
        if reader is not None:
            stop(reader)
        stop(launcher)
        stop(window_manager)
        shutil.rmtree(folder, ignore_errors=True)
    print("screen reader: the keys and the field were spoken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
