#!/usr/bin/python3
"""A headless GNOME Shell session of the test's own, and a person's pointer in it.

Usage: gnome_session.py FOLDER [--size WxH] [--no-x11]

Starts, each as a process of its own: a system bus and a session bus of the session's own
(dbus-daemon, with nothing of the machine's to activate but dconf), pipewire, and GNOME
Shell on its headless back end with one virtual monitor, in the session mode
"glyphboard-test", whose extension (shell-data/) lets the test ask the shell questions.
The shell starts Xwayland and the IBus daemon itself. Everything lives in FOLDER, which
the test makes and removes.

Then it prints on standard output
    env NAME=VALUE     a variable a client of the session needs, one line each
    ready              once a window can take the keyboard focus and IBus has an engine
and answers commands from standard input, one line each, with one line each:
    move X Y           moves the pointer there, in the monitor's pixels
    press / release    presses or releases the left button
    click X Y          moves there and clicks
    xclick X Y         moves there, waits until X clients see the pointer there too (over
                       an X11 window), and clicks
    key CODE           presses and releases the key of that evdev code
    focus              the title of the window that has the keyboard focus, or nothing
    window TITLE       "X Y WIDTH HEIGHT" of the content of the window with that title
                       (inside its frame), or "none"
Each answer is "ok ..." or "error WHY". A pointer and a keyboard exist only while a remote
desktop session of the compositor lives (a headless one has no devices of its own, and
without a keyboard no Wayland window gets the focus): the session keeps one for its life.
At the end of standard input (the test closes it, or ends), or on SIGTERM, it ends every
process it started and every process that carries its marker in its environment (what the
shell started, and what the test started with the session's environment), and prints
"down". A failure to start is one line "error WHY", and the end.
"""
import glob
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import time

from gi.repository import Gio, GLib

HERE = os.path.dirname(os.path.abspath(__file__))
MODE = 'glyphboard-test'
MARKER = 'GLYPHBOARD_GNOME_SESSION'
BUTTON_LEFT = 272

# The machine's own buses are nothing to the session: these allow everything to everyone,
# and the session bus activates only what is in its own service folder.
SYSTEM_BUS = """<busconfig>
  <type>system</type>
  <listen>unix:path={folder}/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
"""
SESSION_BUS = """<busconfig>
  <type>session</type>
  <listen>unix:path={folder}/run/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{folder}/services</servicedir>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""
# The settings the session starts with. A pointer at the top left corner would open the
# overview, which takes the keyboard focus from every window.
SETTINGS = """[org/gnome/desktop/interface]
enable-hot-corners=false
enable-animations=false

[org/gnome/desktop/input-sources]
sources=[('xkb', 'us')]

[org/gnome/shell]
welcome-dialog-last-shown-version='999'
"""

FOCUS = """(() => {
    const window = global.display.focus_window;
    return window ? window.get_title() : '';
})()"""
AREA = """(() => {
    const window = global.get_window_actors().map(actor => actor.get_meta_window())
        .find(window => window.get_title() === %s);
    if (!window)
        return 'none';
    const area = window.frame_rect_to_client_rect(window.get_frame_rect());
    return `${area.x} ${area.y} ${area.width} ${area.height}`;
})()"""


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


class Session:
    def __init__(self, folder, size, x11):
        self.folder = folder
        self.size = size
        self.x11 = x11
        self.processes = []
        self.shell = None
        self.bus = None
        self.remote = None
        self.stream = None
        for name in ('run', 'home/.config/dconf', 'home/.local/share', 'home/.cache',
                     'services', 'logs'):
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
            'XDG_CURRENT_DESKTOP': 'GNOME',
            'XDG_SESSION_DESKTOP': 'gnome',
            # The session runs no accessibility bus.
            'NO_AT_BRIDGE': '1',
            'GTK_A11Y': 'none',
        })

    def spawn(self, name, arguments, environment=None, output=None):
        process = subprocess.Popen(
            arguments, env=environment or self.environment, stdin=subprocess.DEVNULL,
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

    def start(self):
        folder = self.folder
        self.environment['DBUS_SYSTEM_BUS_ADDRESS'] = self.start_bus('system-bus', SYSTEM_BUS)
        shutil.copy('/usr/share/dbus-1/services/ca.desrt.dconf.service',
                    os.path.join(folder, 'services'))
        self.environment['DBUS_SESSION_BUS_ADDRESS'] = self.start_bus('session-bus',
                                                                      SESSION_BUS)
        os.makedirs(os.path.join(folder, 'settings'), exist_ok=True)
        with open(os.path.join(folder, 'settings', 'session'), 'w') as file:
            file.write(SETTINGS)
        subprocess.run(['dconf', 'compile', os.path.join(folder, 'home/.config/dconf/user'),
                        os.path.join(folder, 'settings')], check=True)
        # The screen cast that gives the pointer its absolute places needs pipewire.
        pipewire = self.spawn('pipewire', ['pipewire'])
        wait_for('pipewire', lambda: os.path.exists(os.path.join(folder, 'run/pipewire-0')), 10,
                 pipewire)

        shell_environment = dict(self.environment)
        shell_environment['XDG_DATA_DIRS'] = os.path.join(HERE, 'shell-data') + \
            ':/usr/local/share:/usr/share'
        arguments = ['gnome-shell', '--headless', '--wayland', '--virtual-monitor=' + self.size,
                     '--wayland-display=gnome-session-0', '--mode=' + MODE]
        if not self.x11:
            arguments.append('--no-x11')
        self.shell = self.spawn('gnome-shell', arguments, shell_environment)
        ready = os.path.join(folder, 'run/glyphboard-test-shell-ready')
        wait_for('GNOME Shell', lambda: os.path.exists(ready), 60, self.shell)
        with open(ready) as file:
            displays = dict(line.split('=', 1) for line in file.read().splitlines() if '=' in line)
        self.environment['WAYLAND_DISPLAY'] = displays.get('WAYLAND_DISPLAY') or 'gnome-session-0'
        if self.x11:
            if not displays.get('DISPLAY'):
                raise RuntimeError('GNOME Shell started no X server (Xwayland)')
            self.environment['DISPLAY'] = displays['DISPLAY']
            authorities = glob.glob(os.path.join(folder, 'run/.mutter-Xwaylandauth.*'))
            if authorities:
                self.environment['XAUTHORITY'] = authorities[0]

        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.environment['DBUS_SESSION_BUS_ADDRESS'],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.start_remote_desktop()

        # The shell starts the IBus daemon, and again with its X input method once Xwayland
        # runs; the session is ready once the daemon has the engine of the input source.
        def engine():
            answer = subprocess.run(['ibus', 'engine'], env=self.environment,
                                    capture_output=True, text=True)
            return answer.returncode == 0 and answer.stdout.strip()
        # Its clients find it, as in a desktop session, through the address it writes in the
        # session's configuration folder, also when it starts again with another.
        if self.x11:
            wait_for('the IBus daemon of the X server', self.x_input_method_daemon, 30,
                     self.shell)
        wait_for('the IBus daemon', engine, 30, self.shell)

    def x_input_method_daemon(self):
        """Whether the daemon that the shell starts again once Xwayland runs (with the X
        input method) is the one that runs now."""
        for pid in self.marked():
            try:
                with open(f'/proc/{pid}/cmdline', 'rb') as file:
                    arguments = file.read().split(b'\0')
            except OSError:
                continue
            if arguments and arguments[0].endswith(b'ibus-daemon') and b'--xim' in arguments:
                return True
        return False

    def call(self, name, path, interface, method, arguments=None, answer=None):
        return self.bus.call_sync(name, path, interface, method, arguments,
                                  GLib.VariantType(answer) if answer else None,
                                  Gio.DBusCallFlags.NONE, 5000, None)

    def start_remote_desktop(self):
        """The compositor's own input path: a remote desktop session, and a screen cast
        session joined to it, whose stream of the monitor gives the pointer's places."""
        remote_desktop = 'org.gnome.Mutter.RemoteDesktop'
        screen_cast = 'org.gnome.Mutter.ScreenCast'
        self.remote = self.call(remote_desktop, '/org/gnome/Mutter/RemoteDesktop',
                                remote_desktop, 'CreateSession', None, '(o)')[0]
        identifier = self.call(remote_desktop, self.remote, 'org.freedesktop.DBus.Properties',
                               'Get', GLib.Variant('(ss)', (remote_desktop + '.Session',
                                                            'SessionId')), '(v)')[0]
        cast = self.call(screen_cast, '/org/gnome/Mutter/ScreenCast', screen_cast,
                         'CreateSession',
                         GLib.Variant('(a{sv})', ({'remote-desktop-session-id':
                                                   GLib.Variant('s', identifier)},)), '(o)')[0]
        self.stream = self.call(screen_cast, cast, screen_cast + '.Session', 'RecordMonitor',
                                GLib.Variant('(sa{sv})', ('Meta-0', {})), '(o)')[0]
        self.remote_call('Start')
        # The session's pointer and keyboard are made at their first events.
        self.remote_call('NotifyPointerMotionRelative', '(dd)', 0.0, 0.0)
        self.key(42)

    def remote_call(self, method, signature=None, *values):
        self.call('org.gnome.Mutter.RemoteDesktop', self.remote,
                  'org.gnome.Mutter.RemoteDesktop.Session', method,
                  GLib.Variant(signature, values) if signature else None)

    def move(self, x, y):
        self.remote_call('NotifyPointerMotionAbsolute', '(sdd)', self.stream, float(x), float(y))

    def button(self, pressed):
        self.remote_call('NotifyPointerButton', '(ib)', BUTTON_LEFT, pressed)

    def key(self, code):
        self.remote_call('NotifyKeyboardKeycode', '(ub)', code, True)
        self.remote_call('NotifyKeyboardKeycode', '(ub)', code, False)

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

    def evaluate(self, script):
        succeeded, result = self.call('org.gnome.Shell', '/org/gnome/Shell', 'org.gnome.Shell',
                                      'Eval', GLib.Variant('(s)', (script,)), '(bs)')
        if not succeeded:
            raise RuntimeError('the shell refused to answer: ' + result)
        return json.loads(result) if result else ''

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
            return 'ok ' + self.evaluate(FOCUS)
        elif command == 'window':
            return 'ok ' + self.evaluate(AREA % json.dumps(' '.join(words[1:])))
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

    def stop(self):
        def end(pids, seconds):
            for pid in pids:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline and any(alive(pid) for pid in pids):
                time.sleep(0.02)
            for pid in pids:
                if alive(pid):
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass

        def alive(pid):
            for name, process in self.processes:
                if process.pid == pid:
                    return process.poll() is None
            try:
                with open(f'/proc/{pid}/stat') as file:
                    return file.read().rsplit(')', 1)[-1].split()[0] != 'Z'
            except OSError:
                return False

        # The shell first, which ends Xwayland and takes its sockets away; then what it and
        # the test started; then pipewire and the buses.
        if self.shell:
            end([self.shell.pid], 5)
        own = [process.pid for _, process in self.processes]
        end([pid for pid in self.marked() if pid not in own], 3)
        end([process.pid for _, process in reversed(self.processes)], 3)
        for _, process in self.processes:
            try:
                process.wait(2)
            except subprocess.TimeoutExpired:
                pass
        end(self.marked(), 1)
        self.remove_x_locks()

    def remove_x_locks(self):
        """A shell that was killed leaves its displays' locks and sockets behind."""
        if not self.shell:
            return
        for lock in glob.glob('/tmp/.X*-lock'):
            try:
                with open(lock) as file:
                    if int(file.read().strip() or 0) != self.shell.pid:
                        continue
            except (OSError, ValueError):
                continue
            number = lock[len('/tmp/.X'):-len('-lock')]
            for path in (lock, '/tmp/.X11-unix/X' + number):
                try:
                    os.unlink(path)
                except OSError:
                    pass


def main():
    folder = os.path.abspath(sys.argv[1])
    size = '1280x800'
    if '--size' in sys.argv:
        size = sys.argv[sys.argv.index('--size') + 1]
    session = Session(folder, size, '--no-x11' not in sys.argv)

    def terminate(*unused):
        raise SystemExit(0)
    signal.signal(signal.SIGTERM, terminate)
    status = 0
    try:
        session.start()
        for name in ('DBUS_SESSION_BUS_ADDRESS', 'DBUS_SYSTEM_BUS_ADDRESS', 'WAYLAND_DISPLAY',
                     'DISPLAY', 'XAUTHORITY', 'XDG_RUNTIME_DIR', 'HOME',
                     'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_SESSION_TYPE',
                     'XDG_CURRENT_DESKTOP', 'NO_AT_BRIDGE', 'GTK_A11Y', MARKER):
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


if __name__ == '__main__':
    sys.exit(main())
