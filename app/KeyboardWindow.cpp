/*
 * Builds the host that shows the session's window: a Wayland panel on the connection given, or an
 * X11 window whose scale, zoom and placement come from the options and the standard store.
 * keepChoices writes zoom and place back to that store at the end, under the same panel-or-window
 * kind that open read them with. appearance picks a light or dark keyboard from the desktop's
 * scheme when nothing else decides.
 */
#include "KeyboardWindow.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "foundation/NSUserDefaults.h"
#include "program/options/StoredWindowPlace.h"
#include "program/options/StoredWindowZoom.h"
#include "program/session/HostSession.h"
#include "window/DesktopColorScheme.h"
#include "window/DesktopScaleRule.h"
#include "window/WaylandWindowHost.h"
#include "window/X11FontResolution.h"
#include "window/X11WindowHost.h"

namespace {

// Pixels per point of a desktop window: --scale, GDK_SCALE, the X resources' Xft.dpi, or
// 1. The X server is asked only when nothing before it decides.
CGFloat desktopScale(const ProgramOptions& options) {
    const char* toolkitScale = std::getenv("GDK_SCALE");
    DesktopScaleRule::Choice choice =
        DesktopScaleRule::choose(options.scale, toolkitScale, std::nullopt);
    // Default means neither the option nor GDK_SCALE gave a scale; only then are the X resources
    // read and the choice made again.
    if (choice.source == DesktopScaleRule::Source::Default) {
        choice = DesktopScaleRule::choose(std::nullopt, toolkitScale, X11FontResolution::read());
    }
    return choice.scale;
}

// The grid's keys, the narrowest that a finger aims at, as the keyboard's stored views lay
// them out.
constexpr CGFloat kGridKeyWidth = 32;

// Which of the kept places a desktop window opens at: the floating panel's, or the window's
// with the field.
StoredWindowPlace::Kind windowKind(bool focused) {
    return focused ? StoredWindowPlace::Kind::Panel : StoredWindowPlace::Kind::Window;
}

}  // namespace

std::unique_ptr<WindowHost> KeyboardWindow::open(HostSession& session,
                                                 const ProgramOptions& options, bool focused,
                                                 bool waylandPanel,
                                                 std::shared_ptr<WaylandConnection> compositor) {
    if (waylandPanel) {
        WaylandWindowHost::Options panelOptions;
        // The panel takes --scale or 1, with no lookup of GDK_SCALE or the X resources.
        panelOptions.scale = options.scale.value_or(1);
        panelOptions.keyWidth = kGridKeyWidth;
        panelOptions.connection = std::move(compositor);
        return std::make_unique<WaylandWindowHost>(session.window(), panelOptions);
    }
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    X11WindowHost::Options windowOptions;
    windowOptions.title = "Glyphboard";
    windowOptions.scale = desktopScale(options);
    windowOptions.zoom = StoredWindowZoom::read(store);
    windowOptions.panel = focused;
    // A --place given for the panel is written to the store before it is read, so it also becomes
    // the kept place for later starts.
    if (focused && options.place) {
        StoredWindowPlace::setPanelPlace(store, *options.place);
    }
    // Bottom placement ignores any kept origin; every other case asks the store for an origin
    // fitted to the window's size once it is known.
    if (focused && StoredWindowPlace::panelPlace(store) == StoredWindowPlace::PanelPlace::Bottom) {
        windowOptions.placement = X11WindowHost::Options::Placement::Bottom;
    } else {
        // The store is the standard store's shared instance, so capturing it by reference outlives
        // this call; the kind is captured by value.
        windowOptions.keptOrigin = [&store, kind = windowKind(focused)](int width, int height) {
            return StoredWindowPlace::origin(store, kind, width, height);
        };
    }
    return std::make_unique<X11WindowHost>(session.window(), windowOptions);
}

void KeyboardWindow::keepChoices(const WindowHost& host, bool focused, bool waylandPanel) {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    // The Wayland panel's zoom is neither read at open nor written here.
    if (!waylandPanel) {
        StoredWindowZoom::write(store, host.zoom());
    }
    // Nothing is kept when the host reports no place.
    if (const std::optional<WindowHost::Place> place = host.place()) {
        StoredWindowPlace::keepOrigin(store, windowKind(focused), place->screenWidth,
                                      place->screenHeight, place->origin);
    }
}

UIKeyboardAppearance KeyboardWindow::appearance(const ProgramOptions& options,
                                                TypingTarget target) {
    // An explicit appearance, or typing into the window's own field, keeps the options' appearance
    // without asking the desktop.
    if (options.appearanceGiven || target == TypingTarget::Field) {
        return options.appearance;
    }
    const std::optional<DesktopColorScheme> scheme = DesktopColorSchemeReader::read();
    // An unreadable desktop scheme falls back to the options' appearance.
    if (!scheme) {
        return options.appearance;
    }
    switch (*scheme) {
        case DesktopColorScheme::Dark:
            return UIKeyboardAppearanceDark;
        case DesktopColorScheme::Light:
            return UIKeyboardAppearanceLight;
        // No preference also falls through to the options' appearance below.
        case DesktopColorScheme::NoPreference:
            break;
    }
    return options.appearance;
}
