#!/usr/bin/python3
"""A headless KWin session of the test's own, and a person's pointer in it.

Usage: kwin_session.py FOLDER INPUT [--size WxH]

Starts, each as a process of its own: a session bus of the session's own, the IBus daemon,
and KWin on its virtual back end with Xwayland. INPUT is the tests' pointer and keyboard
program (tests/app/clients/KWinFakeInput.cpp): KWin offers its input path for trusted
programs only to a program whose desktop entry lists it, which the session writes.
Applications reach the IBus daemon through their toolkits' IBus modules, as on a Plasma
desktop that runs IBus. Everything lives in FOLDER, which the test makes and removes. It
speaks with the test as desktop_session.py says.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

from gi.repository import Gio, GLib

from desktop_session import DesktopSession, run, wait_for

# KWin's configuration: no window decoration plugin (there is none to load here), and no
# animations.
KWINRC = """[org.kde.kdecoration2]
NoPlugin=true

[Plugins]
slideEnabled=false
fadeEnabled=false
scaleEnabled=false
"""
KDEGLOBALS = """[KDE]
AnimationDurationFactor=0
"""
# What KWin runs once Wayland and Xwayland are up: it names the displays for the test.
REPORT = """#!/bin/sh
printf 'DISPLAY=%s\\nWAYLAND_DISPLAY=%s\\n' "$DISPLAY" "$WAYLAND_DISPLAY" > "{folder}/displays.tmp"
mv "{folder}/displays.tmp" "{folder}/displays"
"""
# A KWin script that answers with a value of the window manager, through a call back on
# the session's own bus connection.
QUERY = """
function area(window) {
    var geometry = window.bufferGeometry;
    return geometry.x + " " + geometry.y + " " + geometry.width + " " + geometry.height;
}
var result = (function () { %s })();
callDBus("%s", "/Answer", "org.glyphboard.SessionTest", "Answer", String(result));
"""
FOCUS = 'var window = workspace.activeClient; return window ? String(window.caption) : "";'
AREA = """var list = workspace.clientList();
for (var index = 0; index < list.length; ++index) {
    if (String(list[index].caption) === %s)
        return area(list[index]);
}
return "none";"""
ANSWER_INTERFACE = """<node>
  <interface name="org.glyphboard.SessionTest">
    <method name="Answer"><arg type="s" name="value" direction="in"/></method>
  </interface>
</node>"""


class KWinSession(DesktopSession):
    def __init__(self, folder, input_program, size):
        super().__init__(folder)
        self.input_program = os.path.realpath(input_program)
        self.size = size
        self.kwin = None
        self.input = None
        self.bus = None
        self.answers = []
        self.scripts = 0
        self.environment.update({
            'XDG_CURRENT_DESKTOP': 'KDE',
            'GTK_IM_MODULE': 'ibus',
            'QT_IM_MODULE': 'ibus',
            'XMODIFIERS': '@im=ibus',
        })

    def kwin_program(self):
        """Debian's KWin carries a file capability, which a container may not grant: a
        copy without it runs."""
        try:
            if subprocess.run(['kwin_wayland', '--version'], capture_output=True).returncode == 0:
                return 'kwin_wayland'
        except PermissionError:
            pass
        copy = os.path.join(self.folder, 'kwin_wayland')
        shutil.copy(shutil.which('kwin_wayland'), copy)
        return copy

    def start(self):
        folder = self.folder
        config = self.environment['XDG_CONFIG_HOME']
        for name, text in (('kwinrc', KWINRC), ('kdeglobals', KDEGLOBALS)):
            with open(os.path.join(config, name), 'w') as file:
                file.write(text)
        applications = os.path.join(self.environment['XDG_DATA_HOME'], 'applications')
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, 'glyphboard-test-input.desktop'), 'w') as file:
            file.write('[Desktop Entry]\nType=Application\nName=Glyphboard test input\n'
                       f'Exec={self.input_program}\nNoDisplay=true\n'
                       'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n')
        report = os.path.join(folder, 'report-displays')
        with open(report, 'w') as file:
            file.write(REPORT.format(folder=folder))
        os.chmod(report, 0o755)
        # Xwayland's sockets go there, and KWin ends where it is missing.
        os.makedirs('/tmp/.X11-unix', mode=0o1777, exist_ok=True)

        bus = os.path.join(folder, 'run/bus')
        self.spawn('session-bus', ['dbus-daemon', '--session', '--nofork', '--nopidfile',
                                   '--address=unix:path=' + bus])
        wait_for('the session bus', lambda: os.path.exists(bus), 10)
        self.environment['DBUS_SESSION_BUS_ADDRESS'] = 'unix:path=' + bus
        width, height = self.size.split('x')
        self.kwin = self.spawn('kwin', [self.kwin_program(), '--virtual', '--xwayland',
                                        '--socket', 'kwin-session-0', '--width', width,
                                        '--height', height, '--no-lockscreen',
                                        '--no-global-shortcuts', '--no-kactivities', report])
        displays_path = os.path.join(folder, 'displays')
        wait_for('KWin', lambda: os.path.exists(displays_path), 60, self.kwin)
        with open(displays_path) as file:
            displays = dict(line.split('=', 1) for line in file.read().splitlines() if '=' in line)
        if not displays.get('DISPLAY'):
            raise RuntimeError('KWin started no X server (Xwayland)')
        self.environment['DISPLAY'] = displays['DISPLAY']
        self.environment['WAYLAND_DISPLAY'] = displays.get('WAYLAND_DISPLAY') or 'kwin-session-0'

        # The daemon writes its address where clients of these displays look for it, so it
        # starts once they are known.
        daemon = self.spawn('ibus-daemon', ['ibus-daemon', '--panel=disable',
                                            '--emoji-extension=disable', '--config=disable'])

        def engine():
            answer = subprocess.run(['ibus', 'address'], env=self.environment,
                                    capture_output=True, text=True)
            return answer.returncode == 0 and answer.stdout.strip() not in ('', '(null)')
        wait_for('the IBus daemon', engine, 30, daemon)

        # The person's engine, as the desktop's settings would give it.
        def layout_engine():
            try:
                subprocess.run(['ibus', 'engine', 'xkb:us::eng'], env=self.environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=5)
            except subprocess.TimeoutExpired:
                pass
            answer = subprocess.run(['ibus', 'engine'], env=self.environment,
                                    capture_output=True, text=True, timeout=5)
            return answer.stdout.strip() == 'xkb:us::eng'
        wait_for('the IBus engine', layout_engine, 10, daemon)

        self.bus = Gio.DBusConnection.new_for_address_sync(
            self.environment['DBUS_SESSION_BUS_ADDRESS'],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        node = Gio.DBusNodeInfo.new_for_xml(ANSWER_INTERFACE)
        self.bus.register_object('/Answer', node.interfaces[0], self.answered, None, None)

        self.input = self.spawn('input', [self.input_program], output=subprocess.PIPE,
                                stdin=subprocess.PIPE)
        ready = self.input_answer()
        if ready != 'ready':
            raise RuntimeError('the pointer program did not start: ' + ready)

    def input_answer(self):
        line = self.input.stdout.readline().decode().strip()
        return line or 'error the pointer program ended'

    def tell_input(self, command):
        self.input.stdin.write((command + '\n').encode())
        self.input.stdin.flush()
        answer = self.input_answer()
        if answer != 'ok':
            raise RuntimeError(answer)

    def move(self, x, y):
        self.tell_input(f'move {x} {y}')

    def button(self, pressed):
        self.tell_input('press' if pressed else 'release')

    def key(self, code):
        self.tell_input(f'key {code}')

    def answered(self, connection, sender, path, interface, method, parameters, invocation):
        self.answers.append(parameters.unpack()[0])
        invocation.return_value(None)

    def ask(self, body):
        """Runs a script in KWin and answers what it called back with."""
        self.scripts += 1
        name = f'glyphboard-test-{self.scripts}'
        descriptor, path = tempfile.mkstemp(suffix='.js', dir=self.folder)
        with os.fdopen(descriptor, 'w') as file:
            file.write(QUERY % (body, self.bus.get_unique_name()))

        def call(path_, interface, method, arguments):
            return self.bus.call_sync('org.kde.KWin', path_, interface, method, arguments, None,
                                      Gio.DBusCallFlags.NONE, 5000, None)
        try:
            identifier = call('/Scripting', 'org.kde.kwin.Scripting', 'loadScript',
                              GLib.Variant('(ss)', (path, name))).unpack()[0]
            if identifier < 0:
                raise RuntimeError('KWin refused the script')
            self.answers.clear()
            call(f'/{identifier}', 'org.kde.kwin.Script', 'run', None)
            context = GLib.MainContext.default()
            wait_for('KWin\'s answer', lambda: context.iteration(False) or self.answers, 5)
            return self.answers[0]
        finally:
            try:
                call('/Scripting', 'org.kde.kwin.Scripting', 'unloadScript',
                     GLib.Variant('(s)', (name,)))
            except GLib.Error:
                pass
            os.unlink(path)

    def focused_window(self):
        return self.ask(FOCUS)

    def window_area(self, title):
        return self.ask(AREA % json.dumps(title))

    def stop(self):
        if self.input and self.input.poll() is None:
            self.input.stdin.close()
        super().stop(first=self.kwin)


def main():
    folder = os.path.abspath(sys.argv[1])
    size = '1280x800'
    if '--size' in sys.argv:
        size = sys.argv[sys.argv.index('--size') + 1]
    return run(KWinSession(folder, sys.argv[2], size))


if __name__ == '__main__':
    sys.exit(main())
