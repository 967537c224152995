#!/usr/bin/python3
"""A headless GNOME Shell session of the test's own, and a person's pointer in it.

Usage: gnome_session.py FOLDER [--size WxH] [--no-x11]

Starts, each as a process of its own: a system bus and a session bus of the session's own
(dbus-daemon, with nothing of the machine's to activate but dconf), pipewire, and GNOME
Shell on its headless back end with one virtual monitor, in the session mode
"glyphboard-test", whose extension (gnome-shell-data/) lets the test ask the shell
questions. The shell starts Xwayland and the IBus daemon itself. Everything lives in FOLDER,
which the test makes and removes. It speaks with the test as desktop_session.py says. A
pointer and a keyboard exist only while a remote desktop session of the compositor lives
(a headless one has no devices of its own, and without a keyboard no Wayland window gets
the focus): the session keeps one for its life.
"""
import glob
import json
import os
import shutil
import subprocess
import sys

from gi.repository import Gio, GLib

from desktop_session import DesktopSession, run, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
MODE = 'glyphboard-test'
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


class GnomeSession(DesktopSession):
    def __init__(self, folder, size, x11):
        super().__init__(folder)
        self.size = size
        self.x11 = x11
        self.shell = None
        self.bus = None
        self.remote = None
        self.stream = None
        for name in ('services', 'home/.config/dconf'):
            os.makedirs(os.path.join(folder, name), exist_ok=True)
        self.environment.update({
            'XDG_CURRENT_DESKTOP': 'GNOME',
            'XDG_SESSION_DESKTOP': 'gnome',
        })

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
        shell_environment['XDG_DATA_DIRS'] = os.path.join(HERE, 'gnome-shell-data') + \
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

    def evaluate(self, script):
        succeeded, result = self.call('org.gnome.Shell', '/org/gnome/Shell', 'org.gnome.Shell',
                                      'Eval', GLib.Variant('(s)', (script,)), '(bs)')
        if not succeeded:
            raise RuntimeError('the shell refused to answer: ' + result)
        return json.loads(result) if result else ''

    def focused_window(self):
        return self.evaluate(FOCUS)

    def window_area(self, title):
        return self.evaluate(AREA % json.dumps(title))

    def stop(self):
        super().stop(first=self.shell)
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
    return run(GnomeSession(folder, size, '--no-x11' not in sys.argv))


if __name__ == '__main__':
    sys.exit(main())
