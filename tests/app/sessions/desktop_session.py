"""What the tests' desktop sessions share (gnome_session.py, kwin_session.py): a folder of
the session's own, its processes, their end, and the lines it speaks with the test.

A session prints on standard output
    env NAME=VALUE     a variable a client of the session needs, one line each
    ready              once a window can take the keyboard focus and IBus has an engine
and answers commands from standard input, one line each, with one line each:
    move X Y           moves the pointer there, in the screen's pixels
    press / release    presses or releases the left button
    click X Y          moves there and clicks
    xclick X Y         moves there, waits until X clients see the pointer there too (over
                       an X11 window), and clicks
    key CODE           presses and releases the key of that evdev code
    focus              the title of the window that has the keyboard focus, or nothing
    window TITLE       "X Y WIDTH HEIGHT" of the content of the window with that title
                       (inside its frame), or "none"
Each answer is "ok ..." or "error WHY". At the end of standard input (the test closes it, or
ends), or on SIGTERM, it ends every process it started and every process that carries its
marker in its environment (what the compositor started, and what the test started with the
session's environment), and prints "down". A failure to start is one line "error WHY", and
the end.
"""
import os
import select
import signal
import subprocess
import sys
import time

from gi.repository import GLib

MARKER = 'GLYPHBOARD_DESKTOP_SESSION'


def say(line):
    sys.stdout.write(line + '\n')
    sys.stdout.flush()


def wait_for(what, check, seconds, process=None):
    """Waits for another process to do something, with a deadline."""
    deadline = time.monotonic() + seconds
    while True:
        answer = check()
        if answer:
            return answer
        if process is not None and process.poll() is not None:
            raise RuntimeError(f'{what} ended with status {process.returncode}')
        if time.monotonic() > deadline:
            raise RuntimeError(f'{what} was not ready within {seconds} s')
        time.sleep(0.02)


class DesktopSession:
    """A compositor's session in a folder of its own: home, runtime and configuration
    folders, and processes that carry the session's marker."""

    # The variables that the test's clients get, where the session set them.
    CLIENT_VARIABLES = ('DBUS_SESSION_BUS_ADDRESS', 'DBUS_SYSTEM_BUS_ADDRESS', 'WAYLAND_DISPLAY',
                        'DISPLAY', 'XAUTHORITY', 'XDG_RUNTIME_DIR', 'HOME', 'XDG_CONFIG_HOME',
                        'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_SESSION_TYPE',
                        'XDG_CURRENT_DESKTOP', 'GTK_IM_MODULE', 'QT_IM_MODULE', 'XMODIFIERS',
                        'NO_AT_BRIDGE', 'GTK_A11Y', MARKER)

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        for name in ('run', 'home/.config', 'home/.local/share', 'home/.cache', 'logs'):
            os.makedirs(os.path.join(folder, name), exist_ok=True)
        os.chmod(os.path.join(folder, 'run'), 0o700)
        home = os.path.join(folder, 'home')
        self.environment = {name: value for name, value in os.environ.items()
                            if name in ('PATH', 'LANG', 'LC_ALL', 'TERM', 'USER', 'LOGNAME')}
        self.environment.update({
            MARKER: folder,
            'HOME': home,
            'XDG_RUNTIME_DIR': os.path.join(folder, 'run'),
            'XDG_CONFIG_HOME': os.path.join(home, '.config'),
            'XDG_DATA_HOME': os.path.join(home, '.local/share'),
            'XDG_CACHE_HOME': os.path.join(home, '.cache'),
            'XDG_SESSION_TYPE': 'wayland',
            # The session runs no accessibility bus.
            'NO_AT_BRIDGE': '1',
            'GTK_A11Y': 'none',
        })

    def spawn(self, name, arguments, environment=None, output=None, stdin=None):
        process = subprocess.Popen(
            arguments, env=environment or self.environment,
            stdin=stdin if stdin is not None else subprocess.DEVNULL,
            stdout=output or open(os.path.join(self.folder, 'logs', name + '.out'), 'wb'),
            stderr=open(os.path.join(self.folder, 'logs', name + '.err'), 'wb'),
            start_new_session=True)
        self.processes.append((name, process))
        return process

    def start_bus(self, name, configuration):
        path = os.path.join(self.folder, name + '.conf')
        with open(path, 'w') as file:
            file.write(configuration.format(folder=self.folder))
        process = self.spawn(name, ['dbus-daemon', '--config-file=' + path, '--nofork',
                                    '--print-address=1'], output=subprocess.PIPE)
        # The address comes once the bus listens.
        readable, _, _ = select.select([process.stdout], [], [], 10)
        address = process.stdout.readline().decode().strip() if readable else ''
        if not address:
            raise RuntimeError(f'the {name} did not start')
        return address

    def pointer_seen_at(self, x, y):
        """Whether X clients see the pointer there: Xwayland learns of a move a moment after
        the compositor, and a press that comes first goes where the pointer was."""
        answer = subprocess.run(['xdotool', 'getmouselocation'], env=self.environment,
                                capture_output=True, text=True)
        return answer.stdout.startswith(f'x:{x} y:{y} ')

    def click(self, x, y, over_x11=False):
        if over_x11:
            def there():
                self.move(x, y)
                return self.pointer_seen_at(x, y)
            wait_for('the pointer over an X11 window', there, 5)
        else:
            self.move(x, y)
        self.button(True)
        self.button(False)

    def answer(self, words):
        command = words[0]
        if command == 'move':
            self.move(int(words[1]), int(words[2]))
        elif command == 'press':
            self.button(True)
        elif command == 'release':
            self.button(False)
        elif command in ('click', 'xclick'):
            self.click(int(words[1]), int(words[2]), command == 'xclick')
        elif command == 'key':
            self.key(int(words[1]))
        elif command == 'focus':
            return 'ok ' + self.focused_window()
        elif command == 'window':
            return 'ok ' + self.window_area(' '.join(words[1:]))
        else:
            raise RuntimeError('unknown command ' + command)
        return 'ok'

    def marked(self):
        """The processes that carry the session's marker in their environment."""
        mark = f'{MARKER}={self.folder}'.encode()
        found = []
        for name in os.listdir('/proc'):
            if not name.isdigit() or int(name) == os.getpid():
                continue
            try:
                with open(f'/proc/{name}/environ', 'rb') as file:
                    if mark in file.read().split(b'\0'):
                        found.append(int(name))
            except OSError:
                pass
        return found

    def alive(self, pid):
        for _, process in self.processes:
            if process.pid == pid:
                return process.poll() is None
        # One that is not this script's child ends as a zombie, which counts as gone.
        try:
            with open(f'/proc/{pid}/stat') as file:
                return file.read().rsplit(')', 1)[-1].split()[0] != 'Z'
        except OSError:
            return False

    def end(self, pids, seconds):
        for pid in pids:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and any(self.alive(pid) for pid in pids):
            time.sleep(0.02)
        for pid in pids:
            if self.alive(pid):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass

    def stop(self, first=None):
        """Ends the compositor first (which ends Xwayland and takes its sockets away), then
        what it and the test started, then the session's own processes, last first."""
        if first is not None:
            self.end([first.pid], 5)
        own = [process.pid for _, process in self.processes]
        self.end([pid for pid in self.marked() if pid not in own], 3)
        self.end([process.pid for _, process in reversed(self.processes)], 3)
        for _, process in self.processes:
            try:
                process.wait(2)
            except subprocess.TimeoutExpired:
                pass
        self.end(self.marked(), 1)


def run(session):
    """Starts the session, answers the test's commands until its input ends, and ends it."""
    def terminate(*unused):
        raise SystemExit(0)
    signal.signal(signal.SIGTERM, terminate)
    status = 0
    try:
        session.start()
        for name in DesktopSession.CLIENT_VARIABLES:
            if session.environment.get(name):
                say(f'env {name}={session.environment[name]}')
        say('ready')
        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            try:
                say(session.answer(words))
            except (GLib.Error, RuntimeError, ValueError, IndexError) as error:
                message = error.message if isinstance(error, GLib.Error) else str(error)
                say('error ' + message.replace('\n', ' '))
    except (GLib.Error, RuntimeError, OSError, subprocess.CalledProcessError) as error:
        message = error.message if isinstance(error, GLib.Error) else str(error)
        say('error ' + message.replace('\n', ' '))
        status = 1
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        session.stop()
        say('down')
    return status
