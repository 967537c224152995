#!/usr/bin/python3
"""A Qt 5 line edit for the tests of typing through the input method bus.

Usage: qt_line_edit.py FOLDER [--title TITLE]. Writes the line edit's whole text to
FOLDER/text on every change, the X window's id to FOLDER/window once shown, and appends "in"
or "out" to FOLDER/focus whenever the window gains or loses the keyboard focus. Each file is
replaced whole, so a reader never sees half of it.
"""
import os
import sys

from PyQt5.QtCore import QEvent, QObject
from PyQt5.QtWidgets import QApplication, QLineEdit


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path + ".tmp", "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(path + ".tmp", path)


class FocusLog(QObject):
    def __init__(self, folder):
        super().__init__()
        self.folder = folder
        self.states = []

    def eventFilter(self, watched, event):
        states = {QEvent.WindowActivate: "in", QEvent.WindowDeactivate: "out"}
        if event.type() in states:
            self.states.append(states[event.type()])
            write(self.folder, "focus", "\n".join(self.states) + "\n")
        return False


def main():
    folder = sys.argv[1]
    title = sys.argv[sys.argv.index("--title") + 1] if "--title" in sys.argv else "Qt receiver"
    application = QApplication(sys.argv[:1])
    edit = QLineEdit()
    edit.setWindowTitle(title)
    edit.move(0, 0)
    edit.textChanged.connect(lambda text: write(folder, "text", text))
    log = FocusLog(folder)
    edit.installEventFilter(log)
    edit.show()
    write(folder, "window", str(int(edit.winId())))
    sys.exit(application.exec_())


if __name__ == "__main__":
    main()
