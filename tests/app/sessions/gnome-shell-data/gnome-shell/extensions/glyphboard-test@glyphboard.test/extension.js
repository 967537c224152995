/* The tests' session of GNOME Shell:
 * - unsafe mode, so that org.gnome.Shell.Eval answers the test's questions (which window
 *   has the focus, where a window is) on the session bus of the test's own;
 * - no banners, which would cover the top of the screen (unsafe mode shows one);
 * - no overview at the start, which would keep the keyboard focus from every window;
 * - once all that is done, $XDG_RUNTIME_DIR/glyphboard-test-shell-ready names the X and
 *   Wayland displays, for the test to wait on. */
const { GLib } = imports.gi;
const Main = imports.ui.main;

class TestSession {
    enable() {
        Main.messageTray.bannerBlocked = true;
        global.context.unsafe_mode = true;
        if (Main.layoutManager._startingUp) {
            this._startupId = Main.layoutManager.connect('startup-complete', () => {
                Main.layoutManager.disconnect(this._startupId);
                this._startupId = 0;
                this._ready();
            });
        } else {
            this._ready();
        }
    }

    _ready() {
        Main.overview.hide();
        const path = GLib.build_filenamev([GLib.get_user_runtime_dir(),
            'glyphboard-test-shell-ready']);
        const text = `DISPLAY=${GLib.getenv('DISPLAY') ?? ''}\n` +
            `WAYLAND_DISPLAY=${GLib.getenv('WAYLAND_DISPLAY') ?? ''}\n`;
        // Written whole under another name and renamed.
        GLib.file_set_contents(path, text);
    }

    disable() {
        if (this._startupId)
            Main.layoutManager.disconnect(this._startupId);
        this._startupId = 0;
    }
}

function init() {
    return new TestSession();
}
