// The glyphboard program: the host that plays the operating system for the keyboard.
// In a window it is a panel that types into the focused application, or it shows the text
// field above the keyboard; headless it runs a script against the same host on the
// virtual clock.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "accessibility/AccessibilityBridge.h"
#include "accessibility/AccessibilityBusPresence.h"
#include "foundation/ErrorText.h"
#include "foundation/HeapPages.h"
#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/SessionBusAddress.h"
#include "foundation/SteadyClock.h"
#include "foundation/StoreWriter.h"
#include "ibustyping/GLibContextPump.h"
#include "ibustyping/IBusTypingEngine.h"
#include "keyboard/CharacterCatalogue.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/ExitSignalWatcher.h"
#include "program/HostSession.h"
#include "program/KeyHoverTooltip.h"
#include "program/KeySpokenName.h"
#include "program/KeyboardAccessibleTree.h"
#include "program/KeyboardSearchInput.h"
#include "program/PanelSearchFocus.h"
#include "program/ProgramLocalization.h"
#include "program/ProgramOptions.h"
#include "program/ScriptFile.h"
#include "program/ScriptRunner.h"
#include "program/StoredWindowZoom.h"
#include "program/SymbolSearchCommand.h"
#include "program/SymbolSearchFinder.h"
#include "program/TypingMethodChoice.h"
#include "program/TypingTextProxy.h"
#include "render/DrawingBackEnd.h"
#include "uikit/TextMeasurer.h"
#include "uikit/UIDevice.h"
#include "uikit/UIFont.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "unicodedata/SearchLanguages.h"
#include "unicodedata/SymbolDescription.h"
#include "vktyping/VirtualKeyboardTyper.h"
#include "vktyping/WaylandVirtualKeyboard.h"
#include "window/DesktopColorScheme.h"
#include "window/DesktopScaleRule.h"
#include "window/InstanceSocket.h"
#include "window/SDLWindowHost.h"
#include "window/WaylandDisplayProbe.h"
#include "window/WaylandWindowHost.h"
#include "window/WindowZoom.h"
#include "window/X11FontResolution.h"
#include "xtyping/KeyTyper.h"
#include "xtyping/XTestTypingKeyboard.h"

#ifndef GLYPHBOARD_VERSION
#define GLYPHBOARD_VERSION "unknown"
#endif

namespace {

constexpr int kCannotStart = 1;
constexpr int kBadOption = 2;
// A headless run whose store could not be saved; the reason was told on stderr.
constexpr int kStoreNotSaved = 4;

// The folder of the temporary store while one exists, for the end by a signal, which
// happens on the signal watcher's thread.
struct TemporaryFolder {
    std::mutex mutex;
    std::string path;
};

TemporaryFolder& temporaryFolder() {
    // Never destroyed: a signal may come while the process exits.
    static auto* const folder = new TemporaryFolder();
    return *folder;
}

void removeTemporaryFolder() {
    TemporaryFolder& folder = temporaryFolder();
    const std::lock_guard lock(folder.mutex);
    if (!folder.path.empty()) {
        std::error_code error;
        std::filesystem::remove_all(folder.path, error);
        folder.path.clear();
    }
}

// The last work before SIGINT, SIGTERM or SIGHUP ends the program: what was handed to the
// store is written, nothing after it, and a temporary store goes as at a normal exit (it
// holds what was typed and favourited).
void endBySignal() {
    StoreWriter::shared().close();
    removeTemporaryFolder();
}

// A fresh store folder for one headless run, removed with everything in it at exit, or
// when a signal ends the run.
class TemporaryStore {
public:
    TemporaryStore() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/glyphboard-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            valid_ = true;
            storePath_ = pattern + "/defaults.plist";
            const std::lock_guard lock(temporaryFolder().mutex);
            temporaryFolder().path = pattern;
        }
    }
    ~TemporaryStore() { removeTemporaryFolder(); }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    bool isValid() const { return valid_; }
    const std::string& storePath() const { return storePath_; }

private:
    bool valid_ = false;
    std::string storePath_;
};

// A store path that names a folder or a special file is a mistake; the store leaves such
// a thing alone, and the program does not start on it.
bool storeUsable() {
    const NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    if (const auto& reason = store.unusableReason()) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot keep the store in %1: %2"),
                                          {ErrorText::quoted(store.path()), *reason})
                  << "\n";
        return false;
    }
    return true;
}

// Every change handed to the store's writer is on disk before the program ends.
bool saveStore() {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    store.synchronize();
    return store.flush();
}

// While it lives, SIGINT, SIGTERM and SIGHUP end the window's loop as closing the window
// does, so that the program saves all it saves then and gives its keycodes back; a signal
// that comes once the loop has ended leaves that work to finish. It goes before the host.
class SignalsCloseWindow {
public:
    explicit SignalsCloseWindow(WindowHost& host) {
        ExitSignalWatcher::setQuitRequest([&host] { host.requestQuit(); });
    }
    ~SignalsCloseWindow() { ExitSignalWatcher::setQuitRequest(nullptr); }
    SignalsCloseWindow(const SignalsCloseWindow&) = delete;
    SignalsCloseWindow& operator=(const SignalsCloseWindow&) = delete;
};

// The keyboard's view hierarchy loaded, with its grid: without it there is nothing to show.
bool keyboardLoaded(const HostSession& session) {
    const MyKeyboardViewController* keyboard = session.keyboard();
    if (keyboard && keyboard->characterCollectionView()) {
        return true;
    }
    std::cerr << "glyphboard: "
              << Localization::format(
                     tr("the keyboard could not be loaded from the resources in %1"),
                     {ErrorText::quoted(NSBundle::mainBundle().resourcePath())})
              << "\n";
    return false;
}

// Every symbol of the catalogue's fixed sections, whose sizes the keyboard asks first, and
// the index strip's titles: whether each can be drawn is found with them.
std::vector<std::string> catalogueSymbols() {
    std::vector<std::string> symbols;
    for (const CharacterCatalogue::Section& section : CharacterCatalogue::fixedSections()) {
        symbols.insert(symbols.end(), section.begin(), section.end());
    }
    const auto& titles = CharacterCatalogue::sectionTitles();
    symbols.insert(symbols.end(), titles.begin(), titles.end());
    return symbols;
}

// Prints the symbols that the words find, which the installed fonts can draw, with the
// keyboard's own keys first among equals. No window opens, and the fonts are read only to
// ask which symbols they draw.
int runSearch(const ProgramOptions& options) {
    installDrawingBackEnd();
    const FontDescription font = KeyboardKeySize::keyFont()->fontDescription();
    SymbolSearchCommand::Request request;
    request.words = *options.search;
    request.limit = options.limit.value_or(SymbolSearchCommand::kDefaultLimit);
    request.preferred = catalogueSymbols();
    request.canDraw = [&font](const std::string& text) {
        return TextMeasurer::installed().canDraw(text, font);
    };
    request.environment = [](const char* variable) { return std::getenv(variable); };
    request.indexPath = SymbolSearchCommand::indexPath();
    return SymbolSearchCommand::run(request, std::cout, std::cerr);
}

// The keyboard's search finds over the program's index, with the keyboard's keys and then
// the person's recently used and favourites first among equals. An index that cannot be read
// is told once; the keyboard then finds nothing. The finder is answered for the keys' spoken
// names too.
std::shared_ptr<SymbolSearchFinder> giveKeyboardASearch(
    const std::shared_ptr<HostSession>& session) {
    constexpr std::size_t kMostFoundKeys = 200;
    const FontDescription font = KeyboardKeySize::keyFont()->fontDescription();
    auto finder = std::make_shared<SymbolSearchFinder>(SymbolSearchFinder::Options{
        SymbolSearchCommand::indexPath(),
        SearchLanguages::fromEnvironment(
            [](const char* variable) { return std::getenv(variable); }),
        catalogueSymbols(),
        [font](const std::string& text) { return TextMeasurer::installed().canDraw(text, font); },
        kMostFoundKeys});
    // The session owns the keyboard, which owns its finder.
    std::weak_ptr<HostSession> weakSession = session;
    session->setSearchFinder([finder, weakSession, told = false](const std::string& query) mutable {
        const auto owner = weakSession.lock();
        if (MyKeyboardViewController* keyboard = owner ? owner->keyboard() : nullptr) {
            std::vector<std::string> personal = keyboard->lists().recents();
            const std::vector<std::string>& favorites = keyboard->lists().favorites();
            personal.insert(personal.end(), favorites.begin(), favorites.end());
            finder->setPersonal(std::move(personal));
        }
        std::vector<std::string> texts = finder->texts(query);
        if (!finder->error().empty() && !told) {
            told = true;
            std::cerr << "glyphboard: "
                      << Localization::format(tr("the search finds nothing: %1"), {finder->error()})
                      << "\n";
        }
        return texts;
    });
    return finder;
}

// A key's short name in the person's language, as the search names the symbol itself.
KeySpokenName::ShortName spokenShortName(const std::shared_ptr<SymbolSearchFinder>& finder) {
    return [finder](const std::string& text) -> std::optional<std::string> {
        for (const SymbolSearch::Result& result : finder->results(text)) {
            if (result.rank == SymbolSearch::Rank::ExactName) {
                return result.name;
            }
        }
        return std::nullopt;
    };
}

// The keyboard on the accessibility bus, or none, said why, when it cannot join.
std::unique_ptr<AccessibilityBridge> startAccessibility(KeyboardAccessibleTree& tree) {
    std::string whyNot;
    auto bridge = AccessibilityBridge::start(
        tree.tree(), [&tree](const std::string& id) { tree.perform(id); }, whyNot);
    if (!bridge) {
        std::cerr << "glyphboard: screen readers cannot read the keyboard: " << whyNot << "\n";
    }
    return bridge;
}

int runHeadless(const ProgramOptions& options) {
    NSRunLoop::resetMainRunLoop();
    UIScreen::mainScreen().setScale(options.scale.value_or(2));
    std::ifstream file;
    if (options.script != "-") {
        std::string error;
        if (!ScriptFile::open(options.script, file, error)) {
            std::cerr << "glyphboard: "
                      << Localization::format(tr("cannot read the script %1: %2"),
                                              {ErrorText::quoted(options.script), error})
                      << "\n";
            return kCannotStart;
        }
    }
    std::istream& script = options.script == "-" ? std::cin : file;

    TemporaryStore temporary;
    if (!options.store && !temporary.isValid()) {
        std::cerr << "glyphboard: " << tr("cannot make a temporary folder for the store") << "\n";
        return kCannotStart;
    }
    NSUserDefaults::setStandardUserDefaultsPath(options.store.value_or(temporary.storePath()));
    if (!storeUsable()) {
        return kCannotStart;
    }

    int status = 0;
    {
        auto session = std::make_shared<HostSession>(options.keyboardSize(), options.appearance);
        giveKeyboardASearch(session);
        session->window()->makeKeyAndVisible();
        session->start();
        if (!keyboardLoaded(*session)) {
            return kCannotStart;
        }
        ScriptRunner runner(*session, std::cout, std::cerr,
                            options.script == "-" ? "standard input" : options.script);
        status = runner.run(script);
    }
    if (!saveStore() && status == 0) {
        status = kStoreNotSaved;
    }
    return status;
}

// The typer of the focused target, or none with the reason on stderr when keys cannot go
// to the focused window; the window then shows the field instead.
std::unique_ptr<KeyTyper> openFocusedTyper() {
    std::string whyNot;
    auto keyboard = XTestTypingKeyboard::open(whyNot);
    if (!keyboard) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("typing into the field, not the focused window: %1"),
                                          {whyNot})
                  << "\n";
        return nullptr;
    }
    return std::make_unique<KeyTyper>(std::move(keyboard), [](const std::string& reason) {
        std::cerr << "glyphboard: " << Localization::format(tr("a key typed nothing: %1"), {reason})
                  << "\n";
    });
}

// Why a typing method cannot type here; none when it may. Opening the X server's keyboard
// is its own test, and tells why itself.
std::optional<std::string> typingMethodProblem(TypingMethod method) {
    switch (method) {
        case TypingMethod::XTest:
            return std::nullopt;
        case TypingMethod::IBus: {
            std::string whyNot;
            if (IBusTypingEngine::daemonReachable(whyNot)) {
                return std::nullopt;
            }
            return whyNot;
        }
        case TypingMethod::VirtualKeyboard:
            return WaylandDisplayProbe::problem();
    }
    return std::nullopt;
}

// How the focused target types: the method asked for, or the session's; none, with why on
// stderr, for the field.
std::optional<TypingMethod> chooseTypingMethod(const ProgramOptions& options) {
    const SessionKind session = TypingMethodChoice::sessionKind(
        std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    const TypingMethodChoice::Result choice =
        TypingMethodChoice::choose(options.via, session, typingMethodProblem);
    for (const std::string& note : choice.notes) {
        std::cerr << "glyphboard: " << note << "\n";
    }
    return choice.method;
}

// The keyboard as the desktop's input method engine, or none with the reason on stderr.
std::unique_ptr<IBusTypingEngine> openInputMethodTyper() {
    std::string whyNot;
    const std::string icon =
        NSBundle::mainBundle().pathForResourceOfType("GlyphboardIcon", "svg").value_or("");
    auto engine = IBusTypingEngine::open(
        icon, [](const std::string& problem) { std::cerr << "glyphboard: " << problem << "\n"; },
        whyNot);
    if (!engine) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("typing into the field, not the focused window: %1"),
                                          {whyNot})
                  << "\n";
    }
    return engine;
}

// The typer of the compositor's virtual keyboard, made now so that the compositor knows the
// keyboard before the first key; or none with the reason on stderr.
std::unique_ptr<VirtualKeyboardTyper> openVirtualKeyboardTyper() {
    std::string whyNot;
    auto keyboard = WaylandVirtualKeyboard::open(whyNot);
    if (!keyboard) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("typing into the field, not the focused window: %1"),
                                          {whyNot})
                  << "\n";
        return nullptr;
    }
    std::string error;
    const std::optional<std::size_t> keycodes = VirtualKeyboardTyper::characterKeycodesFrom(
        std::getenv("GLYPHBOARD_VIRTUAL_KEYCODES"), error);
    if (!error.empty()) {
        std::cerr << "glyphboard: GLYPHBOARD_VIRTUAL_KEYCODES: " << error << "\n";
    }
    return std::make_unique<VirtualKeyboardTyper>(
        std::move(keyboard),
        [](const std::string& reason) {
            std::cerr << "glyphboard: "
                      << Localization::format(tr("a key typed nothing: %1"), {reason}) << "\n";
        },
        keycodes.value_or(VirtualKeyboardTyper::kCharacterKeycodes));
}

// The focused target's typer, whichever way it reaches the application.
struct FocusedTyping {
    std::unique_ptr<KeyTyper> keys;
    std::unique_ptr<IBusTypingEngine> inputMethod;
    std::unique_ptr<VirtualKeyboardTyper> virtualKeys;
    // The GLib main context that the input method bus delivers through, served by the
    // window's frame loop.
    std::optional<GLibContextPump> pump;

    bool isOpen() const { return keys || inputMethod || virtualKeys; }
    void typeText(const std::string& text) {
        if (keys) {
            keys->typeText(text);
        } else if (inputMethod) {
            inputMethod->commitText(text);
        } else if (virtualKeys) {
            virtualKeys->typeText(text);
        }
    }
    void deleteBackward() {
        if (keys) {
            keys->deleteBackward();
        } else if (inputMethod) {
            inputMethod->deleteBackward();
        } else if (virtualKeys) {
            virtualKeys->deleteBackward();
        }
    }
};

// The appearance given, or else, where the keyboard stands for the desktop's own (typing
// into other applications or onto the clipboard), the desktop's preference.
UIKeyboardAppearance windowAppearance(const ProgramOptions& options, TypingTarget target) {
    if (options.appearanceGiven || target == TypingTarget::Field) {
        return options.appearance;
    }
    const std::optional<DesktopColorScheme> scheme = DesktopColorSchemeReader::read();
    if (!scheme) {
        return options.appearance;
    }
    switch (*scheme) {
        case DesktopColorScheme::Dark:
            return UIKeyboardAppearanceDark;
        case DesktopColorScheme::Light:
            return UIKeyboardAppearanceLight;
        case DesktopColorScheme::NoPreference:
            break;
    }
    return options.appearance;
}

// The computer's keyboard types into the field, as into any text field.
// While the keyboard's search is open, it takes the text and Backspace for its query.
void typeIntoField(WindowHost& host, HostSession& session) {
    host.setTextInputHandler([&session](const std::string& text) {
        if (!KeyboardSearchInput(session).typeText(text)) {
            session.field().insertText(text);
        }
    });
    host.setEditingKeyHandler([&session](WindowHost::EditingKey key) {
        using Motion = HostTextField::Motion;
        ObservedTextField& field = session.field();
        switch (key) {
            case WindowHost::EditingKey::Backspace:
                if (!KeyboardSearchInput(session).deleteBackward()) {
                    field.deleteBackward();
                }
                break;
            case WindowHost::EditingKey::Left:
                field.moveInsertionPoint(Motion::Backward);
                break;
            case WindowHost::EditingKey::Right:
                field.moveInsertionPoint(Motion::Forward);
                break;
            case WindowHost::EditingKey::Home:
                field.moveInsertionPoint(Motion::Start);
                break;
            case WindowHost::EditingKey::End:
                field.moveInsertionPoint(Motion::End);
                break;
        }
    });
}

// Pixels per point of a desktop window: --scale, GDK_SCALE, the X resources' Xft.dpi, or
// 1. The X server is asked only when nothing before it decides.
CGFloat desktopScale(const ProgramOptions& options) {
    const char* toolkitScale = std::getenv("GDK_SCALE");
    DesktopScaleRule::Choice choice =
        DesktopScaleRule::choose(options.scale, toolkitScale, std::nullopt);
    if (choice.source == DesktopScaleRule::Source::Default) {
        choice = DesktopScaleRule::choose(std::nullopt, toolkitScale, X11FontResolution::read());
    }
    return choice.scale;
}

// The window that shows the keyboard: a panel of the Wayland compositor, or a desktop
// window (a panel too when the keys go to the focused window) at the desktop's scale and
// the zoom the person chose last. Throws std::runtime_error with the reason when none
// can be opened.
std::unique_ptr<WindowHost> openHost(HostSession& session, const ProgramOptions& options,
                                     bool focused, bool waylandPanel) {
    if (waylandPanel) {
        WaylandWindowHost::Options panelOptions;
        panelOptions.scale = options.scale.value_or(1);
        return std::make_unique<WaylandWindowHost>(session.window(), panelOptions);
    }
    SDLWindowHost::Options windowOptions;
    windowOptions.title = "Glyphboard";
    windowOptions.scale = desktopScale(options);
    windowOptions.zoom = StoredWindowZoom::read(NSUserDefaults::standardUserDefaults());
    windowOptions.panel = focused;
    return std::make_unique<SDLWindowHost>(session.window(), windowOptions);
}

// Ctrl+plus, Ctrl+minus and Ctrl+0 zoom the window as in other desktop programs, on every
// key that types those characters (with or without Shift, and on the keypad).
void addZoomShortcuts(WindowHost& host) {
    const auto zoomBy = [&host](int steps) {
        return [&host, steps] { host.setZoom(WindowZoom::stepped(host.zoom(), steps)); };
    };
    for (const char* keys :
         {"ctrl+plus", "ctrl+shift+plus", "ctrl+equals", "ctrl+shift+equals", "ctrl+kp_plus"}) {
        host.addShortcut(keys, zoomBy(1));
    }
    for (const char* keys : {"ctrl+minus", "ctrl+shift+minus", "ctrl+kp_minus"}) {
        host.addShortcut(keys, zoomBy(-1));
    }
    for (const char* keys : {"ctrl+0", "ctrl+kp_0"}) {
        host.addShortcut(keys, [&host] { host.setZoom(1); });
    }
}

// Another start on this display asked the keyboard to show itself or to toggle.
InstanceSocket::State answerStart(WindowHost& host, InstanceSocket::Request request) {
    const bool show = request == InstanceSocket::Request::Show || host.isHidden();
    if (show) {
        host.show();
    } else {
        host.hide();
    }
    return show ? InstanceSocket::State::Shown : InstanceSocket::State::Hidden;
}

int runWindow(const ProgramOptions& options, InstanceSocket* instance) {
    NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
    NSUserDefaults::setStandardUserDefaultsPath(
        options.store.value_or(NSUserDefaults::defaultStorePath()));
    if (!storeUsable()) {
        return kCannotStart;
    }

    TypingTarget target = options.target.value_or(TypingTarget::Focused);
    FocusedTyping typing;
    if (target == TypingTarget::Focused) {
        const std::optional<TypingMethod> method = chooseTypingMethod(options);
        if (method == TypingMethod::XTest) {
            typing.keys = openFocusedTyper();
        } else if (method == TypingMethod::IBus) {
            typing.pump.emplace();
            typing.inputMethod = openInputMethodTyper();
        } else if (method == TypingMethod::VirtualKeyboard) {
            typing.virtualKeys = openVirtualKeyboardTyper();
        }
        target = typing.isOpen() ? TypingTarget::Focused : TypingTarget::Field;
    }
    const bool focused = target == TypingTarget::Focused;
    // The proxy outlives the session, whose keyboard keeps a pointer to it. While the
    // panel's search has the focus, a key gives it back before it types.
    std::optional<PanelSearchFocus> searchFocus;
    std::optional<TypingTextProxy> focusedProxy;
    auto session = std::make_shared<HostSession>(options.keyboardSize(),
                                                 windowAppearance(options, target), !focused);
    const std::shared_ptr<SymbolSearchFinder> finder = giveKeyboardASearch(session);
    if (focused) {
        focusedProxy.emplace(
            session->field(),
            [&typing, &searchFocus](const std::string& text) {
                if (!searchFocus || searchFocus->beforeTyping(text)) {
                    typing.typeText(text);
                }
            },
            [&typing, &searchFocus] {
                if (!searchFocus || searchFocus->returnFocus()) {
                    typing.deleteBackward();
                }
            });
        session->setTextDocumentProxy(&*focusedProxy);
    }
    // The compositor's virtual keyboard types only for a panel of the compositor's own.
    const bool waylandPanel = focused && typing.virtualKeys;
    // The compositor's panel never has the keyboard, which the search's query needs; its
    // finder still names the keys for screen readers.
    if (waylandPanel) {
        session->setSearchFinder(nullptr);
    }
    std::unique_ptr<WindowHost> host;
    try {
        host = openHost(*session, options, focused, waylandPanel);
    } catch (const std::runtime_error& error) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot open a window: %1"), {error.what()}) << "\n";
        return kCannotStart;
    }
    const SignalsCloseWindow signalsCloseWindow(*host);
    const char* const lost =
        waylandPanel ? tr("the connection to the Wayland compositor was lost; saving the store")
                     : tr("the connection to the X server was lost; saving the store");
    host->setConnectionLostHandler([&session, lost] {
        // Nothing may reach for the display any more, the signals' way to quit included.
        ExitSignalWatcher::setQuitRequest(nullptr);
        std::cerr << "glyphboard: " << lost << "\n";
        // What was handed to the store first, then what the keyboard keeps until it goes
        // away (where the grid was scrolled to).
        saveStore();
        if (session->showsKeyboard()) {
            session->disappear();
        }
        saveStore();
    });
    if (focused) {
        // The panel's search borrows the focus for its query, which the computer's keyboard
        // types; Escape leaves the search.
        searchFocus.emplace(PanelSearchFocus::Host{
            [&host] { return host->borrowKeyboardFocus(); },
            [&host] { return host->returnKeyboardFocus(); },
            [&host](const std::string& text) { return host->setClipboardText(text); }});
        session->setSearchOpenListener(
            [&searchFocus](bool open) { searchFocus->searchOpened(open); });
        host->setTextInputHandler(
            [&session](const std::string& text) { KeyboardSearchInput(*session).typeText(text); });
        host->setEditingKeyHandler([&session](WindowHost::EditingKey key) {
            if (key == WindowHost::EditingKey::Backspace) {
                KeyboardSearchInput(*session).deleteBackward();
            }
        });
        host->addShortcut("escape", [&session] { KeyboardSearchInput(*session).leave(); });
    }
    if (!host->panelFailure().empty()) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("the panel may take the focus: %1"),
                                          {host->panelFailure()})
                  << "\n";
    }
    UIScreen::mainScreen().setScale(host->drawingScale());
    session->start();
    if (!keyboardLoaded(*session)) {
        return kCannotStart;
    }
    // The GLib main context serves the input method bus and the accessibility bus alike.
    std::optional<GLibContextPump> ownPump;
    GLibContextPump* pump = typing.inputMethod ? &*typing.pump : nullptr;
    // Only a desktop with an accessibility bus pays for the tree of accessible objects.
    std::optional<KeyboardAccessibleTree> accessibleTree;
    std::unique_ptr<AccessibilityBridge> accessibility;
    if (AccessibilityBusPresence::present()) {
        if (pump == nullptr) {
            pump = &ownPump.emplace();
        }
        accessibleTree.emplace(*session, KeySpokenName(spokenShortName(finder)));
    }
    WindowHost::WaitSource waitSource;
    if (pump != nullptr) {
        // The bridge joins the bus at the first wait, once the window's first picture is on
        // screen, so that naming the keys does not hold the picture back. Before each wait
        // it shows what is on screen, after whatever the last round changed.
        waitSource = {
            [pump, &accessibility, &accessibleTree,
             joined = false](std::vector<pollfd>& descriptors) mutable {
                if (accessibleTree && !joined) {
                    joined = true;
                    accessibility = startAccessibility(*accessibleTree);
                }
                if (accessibility) {
                    accessibility->update(accessibleTree->tree());
                }
                return pump->prepare(descriptors);
            },
            [pump](const std::vector<pollfd>& descriptors) { pump->dispatch(descriptors); }};
    }
    if (instance) {
        instance->setHandler(
            [&host](InstanceSocket::Request request) { return answerStart(*host, request); });
        waitSource = WaitSourceServer::joined(waitSource, instance->waitSource());
    }
    if (waitSource.prepare) {
        host->setWaitSource(waitSource);
    }
    // The next keyboard is the computer's own: the keyboard leaves the desktop until the
    // taskbar or glyphboard --toggle brings it back.
    session->setHideHandler([&host] { host->hide(); });
    host->setResizeHandler([&session](CGSize size) { session->windowDidResize(size); });
    host->setPointerHandler([&session](WindowHost::PointerActivity activity, CGPoint point) {
        KeyHoverTooltip& tooltip = session->hoverTooltip();
        switch (activity) {
            case WindowHost::PointerActivity::Hovered:
                tooltip.pointerMoved(point);
                break;
            case WindowHost::PointerActivity::Pressed:
                tooltip.pointerPressed();
                break;
            case WindowHost::PointerActivity::Left:
                tooltip.pointerLeft();
                break;
        }
    });
    host->addShortcut("ctrl+d", [&session] { session->cycleAppearance(); });
    host->addShortcut("ctrl+shift+c", [&session, &host] {
        if (!host->setClipboardText(session->field().text())) {
            std::cerr << "glyphboard: " << tr("the clipboard refused the text") << "\n";
        }
    });
    host->addShortcut("ctrl+l", [&session] { session->field().clearText(); });
    addZoomShortcuts(*host);
    if (!focused) {
        typeIntoField(*host, *session);
        host->addShortcut("ctrl+f", [&session] { KeyboardSearchInput(*session).open(); });
        // Escape leaves the search first, and quits when none is open.
        host->addShortcut("escape", [&session, &host] {
            if (!KeyboardSearchInput(*session).leave()) {
                host->quit(0);
            }
        });
    }
    if (target == TypingTarget::Clipboard) {
        session->setFieldTextObserver([&host, refused = false](const std::string& text) mutable {
            if (!host->setClipboardText(text) && !refused) {
                refused = true;
                std::cerr << "glyphboard: " << tr("the clipboard refused the text") << "\n";
            }
        });
    }
    const int status = host->run();
    // The keyboard leaves the accessibility bus before it goes.
    accessibility.reset();
    if (instance) {
        // Starts from now on find no keyboard to show, and start their own.
        instance->setHandler(nullptr);
    }
    if (session->showsKeyboard()) {
        session->disappear();
    }
    if (!waylandPanel) {
        StoredWindowZoom::write(NSUserDefaults::standardUserDefaults(), host->zoom());
    }
    // The window serves what it put on the clipboard; past the program, only a clipboard
    // manager can.
    switch (host->handOverClipboard()) {
        case WindowHost::ClipboardHandOver::NoManager:
            std::cerr << "glyphboard: "
                      << tr("no clipboard manager runs to keep the clipboard's text; it goes "
                            "with the keyboard")
                      << "\n";
            break;
        case WindowHost::ClipboardHandOver::Refused:
            std::cerr << "glyphboard: "
                      << tr("the clipboard manager did not take the clipboard's text; it goes "
                            "with the keyboard")
                      << "\n";
            break;
        case WindowHost::ClipboardHandOver::Taken:
        case WindowHost::ClipboardHandOver::Nothing:
            break;
    }
    // Saved before the keycodes are given back, which waits and talks to the X server.
    saveStore();
    if (typing.keys) {
        // The application that got the last key reads its keysym when it comes to it; the
        // spare keycodes change only once that is safely done.
        const std::int64_t settled = typing.keys->settledTime();
        const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
        if (settled > now) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(settled - now));
        }
        typing.keys->finish();
    }
    if (typing.inputMethod) {
        // The person's own engine comes back.
        typing.inputMethod->finish();
    }
    return status;
}

// A keyboard in a window is the only one on its display: a start asks the one that runs
// to show itself (or, with --toggle, to show or hide itself) instead of opening another,
// and is done when it answered. Otherwise this start listens for the next ones, where it
// can.
bool handedToRunningKeyboard(const ProgramOptions& options,
                             std::unique_ptr<InstanceSocket>& instance) {
    const std::optional<InstanceSocketPath::Place> place =
        InstanceSocketPath::place(InstanceSocketPath::current());
    if (!place) {
        return false;
    }
    InstanceSocket::Claim claim = InstanceSocket::claim(
        *place, options.toggle ? InstanceSocket::Request::Toggle : InstanceSocket::Request::Show);
    if (claim.answer) {
        if (!options.toggle) {
            std::cerr << "glyphboard: "
                      << tr("the keyboard runs already on this display; it is shown") << "\n";
        }
        return true;
    }
    if (!claim.error.empty()) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("other starts cannot reach this keyboard: %1"),
                                          {ErrorText::escaped(claim.error)})
                  << "\n";
    }
    instance = std::move(claim.socket);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    HeapPages::keepOneHeap();
    // First: the option errors and --help are in the person's language, and it may set
    // LANGUAGE, which no other thread may read at the time.
    ProgramLocalization::start();
    // Before any thread too: without a session bus, the libraries would launch one for the
    // display that outlives the program.
    SessionBusAddress::forbidLaunchingWhereAbsent();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<ProgramOptions> parsed = ProgramOptions::parse(arguments, error);
    if (!parsed) {
        std::cerr << "glyphboard: " << error << "\n" << ProgramOptions::usage();
        return kBadOption;
    }
    const ProgramOptions& options = *parsed;
    if (options.help) {
        std::cout << ProgramOptions::usage();
        return 0;
    }
    if (options.version) {
        std::cout << "glyphboard " << GLYPHBOARD_VERSION << "\n";
        return 0;
    }
    if (options.describe) {
        for (const std::string& line : SymbolDescription(*options.describe).lines()) {
            std::cout << line << "\n";
        }
        return 0;
    }
    if (options.search) {
        return runSearch(options);
    }
    std::unique_ptr<InstanceSocket> instance;
    if (!options.headless && handedToRunningKeyboard(options, instance)) {
        return 0;
    }
    // Before any other thread: SIGINT, SIGTERM and SIGHUP end the program only after its
    // last work (see endBySignal), or, in a window, by ending the window's loop.
    ExitSignalWatcher::start(&endBySignal);
    // The toolkit measures, decodes and draws offscreen through the drawing back end. Reading
    // the font configuration and measuring the catalogue's symbols are the longest steps of
    // the start, so they run beside the rest: the window, the store, the stored views and the
    // artwork.
    installDrawingBackEnd();
    UIDevice::currentDevice().setUserInterfaceIdiom(options.idiom);
    prepareTextInBackground(KeyboardKeySize::keyFont()->fontDescription(), catalogueSymbols());
    registerKeyboardClasses();
    return options.headless ? runHeadless(options) : runWindow(options, instance.get());
}
