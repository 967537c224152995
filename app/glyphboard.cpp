// The glyphboard program: the host that plays the operating system for the keyboard.
// In a window it is a panel that types into the focused application, or it shows the text
// field above the keyboard; headless it runs a script against the same host on the
// virtual clock.
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ErrorText.h"
#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/SteadyClock.h"
#include "keyboard/CharacterCatalogue.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/ExitSignalWatcher.h"
#include "program/HostSession.h"
#include "program/KeyHoverTooltip.h"
#include "program/ProgramOptions.h"
#include "program/ScriptFile.h"
#include "program/ScriptRunner.h"
#include "program/TypingTextProxy.h"
#include "render/DrawingBackEnd.h"
#include "uikit/UIDevice.h"
#include "uikit/UIFont.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "unicodedata/SymbolDescription.h"
#include "window/DesktopColorScheme.h"
#include "window/SDLWindowHost.h"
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

// A fresh store folder for one headless run, removed with everything in it at exit.
class TemporaryStore {
public:
    TemporaryStore() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/glyphboard-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            folder_ = pattern;
        }
    }
    ~TemporaryStore() {
        if (!folder_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(folder_, error);
        }
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    bool isValid() const { return !folder_.empty(); }
    std::string storePath() const { return folder_ + "/defaults.plist"; }

private:
    std::string folder_;
};

// A store path that names a folder or a special file is a mistake; the store leaves such
// a thing alone, and the program does not start on it.
bool storeUsable() {
    const NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    if (const auto& reason = store.unusableReason()) {
        std::cerr << "glyphboard: cannot keep the store in " << ErrorText::quoted(store.path())
                  << ": " << *reason << "\n";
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

// The keyboard's view hierarchy loaded, with its grid: without it there is nothing to show.
bool keyboardLoaded(const HostSession& session) {
    const MyKeyboardViewController* keyboard = session.keyboard();
    if (keyboard && keyboard->characterCollectionView()) {
        return true;
    }
    std::cerr << "glyphboard: the keyboard could not be loaded from the resources in "
              << ErrorText::quoted(NSBundle::mainBundle().resourcePath()) << "\n";
    return false;
}

// Every symbol of the catalogue's fixed sections, whose sizes the keyboard asks first.
std::vector<std::string> catalogueSymbols() {
    std::vector<std::string> symbols;
    for (const CharacterCatalogue::Section& section : CharacterCatalogue::fixedSections()) {
        symbols.insert(symbols.end(), section.begin(), section.end());
    }
    return symbols;
}

int runHeadless(const ProgramOptions& options) {
    // Before any other thread: SIGINT and SIGTERM end the run once the store is saved. (In
    // a window, SDL turns them into a quit event, which ends the run the same way.)
    ExitSignalWatcher::start([] { NSUserDefaults::waitForPendingWrites(); });
    NSRunLoop::resetMainRunLoop();
    UIScreen::mainScreen().setScale(options.scale.value_or(2));
    std::ifstream file;
    if (options.script != "-") {
        std::string error;
        if (!ScriptFile::open(options.script, file, error)) {
            std::cerr << "glyphboard: cannot read the script " << ErrorText::quoted(options.script)
                      << ": " << error << "\n";
            return kCannotStart;
        }
    }
    std::istream& script = options.script == "-" ? std::cin : file;

    TemporaryStore temporary;
    if (!options.store && !temporary.isValid()) {
        std::cerr << "glyphboard: cannot make a temporary folder for the store\n";
        return kCannotStart;
    }
    NSUserDefaults::setStandardUserDefaultsPath(options.store.value_or(temporary.storePath()));
    if (!storeUsable()) {
        return kCannotStart;
    }

    int status = 0;
    {
        auto session = std::make_shared<HostSession>(options.keyboardSize(), options.appearance);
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
        std::cerr << "glyphboard: typing into the field, not the focused window: " << whyNot
                  << "\n";
        return nullptr;
    }
    return std::make_unique<KeyTyper>(std::move(keyboard), [](const std::string& reason) {
        std::cerr << "glyphboard: a key typed nothing: " << reason << "\n";
    });
}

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
void typeIntoField(SDLWindowHost& host, HostSession& session) {
    host.setTextInputHandler(
        [&session](const std::string& text) { session.field().insertText(text); });
    host.setEditingKeyHandler([&session](SDLWindowHost::EditingKey key) {
        using Motion = HostTextField::Motion;
        ObservedTextField& field = session.field();
        switch (key) {
            case SDLWindowHost::EditingKey::Backspace:
                field.deleteBackward();
                break;
            case SDLWindowHost::EditingKey::Left:
                field.moveInsertionPoint(Motion::Backward);
                break;
            case SDLWindowHost::EditingKey::Right:
                field.moveInsertionPoint(Motion::Forward);
                break;
            case SDLWindowHost::EditingKey::Home:
                field.moveInsertionPoint(Motion::Start);
                break;
            case SDLWindowHost::EditingKey::End:
                field.moveInsertionPoint(Motion::End);
                break;
        }
    });
}

int runWindow(const ProgramOptions& options) {
    NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
    NSUserDefaults::setStandardUserDefaultsPath(
        options.store.value_or(NSUserDefaults::defaultStorePath()));
    if (!storeUsable()) {
        return kCannotStart;
    }

    TypingTarget target = options.target.value_or(TypingTarget::Focused);
    std::unique_ptr<KeyTyper> typer;
    if (target == TypingTarget::Focused) {
        typer = openFocusedTyper();
        target = typer ? TypingTarget::Focused : TypingTarget::Field;
    }
    const bool focused = target == TypingTarget::Focused;
    // The proxy outlives the session, whose keyboard keeps a pointer to it.
    std::optional<TypingTextProxy> focusedProxy;
    auto session = std::make_shared<HostSession>(options.keyboardSize(),
                                                 windowAppearance(options, target), !focused);
    if (focused) {
        focusedProxy.emplace(
            session->field(), [&typer](const std::string& text) { typer->typeText(text); },
            [&typer] { typer->deleteBackward(); });
        session->setTextDocumentProxy(&*focusedProxy);
    }
    std::unique_ptr<SDLWindowHost> host;
    try {
        SDLWindowHost::Options windowOptions;
        windowOptions.title = "Glyphboard";
        windowOptions.scale = options.scale.value_or(1);
        windowOptions.panel = focused;
        host = std::make_unique<SDLWindowHost>(session->window(), windowOptions);
    } catch (const std::runtime_error& error) {
        std::cerr << "glyphboard: cannot open a window: " << error.what() << "\n";
        return kCannotStart;
    }
    if (!host->panelFailure().empty()) {
        std::cerr << "glyphboard: the panel may take the focus: " << host->panelFailure() << "\n";
    }
    UIScreen::mainScreen().setScale(host->drawingScale());
    session->start();
    if (!keyboardLoaded(*session)) {
        return kCannotStart;
    }
    host->setResizeHandler([&session](CGSize size) { session->windowDidResize(size); });
    host->setPointerHandler([&session](SDLWindowHost::PointerActivity activity, CGPoint point) {
        KeyHoverTooltip& tooltip = session->hoverTooltip();
        switch (activity) {
            case SDLWindowHost::PointerActivity::Hovered:
                tooltip.pointerMoved(point);
                break;
            case SDLWindowHost::PointerActivity::Pressed:
                tooltip.pointerPressed();
                break;
            case SDLWindowHost::PointerActivity::Left:
                tooltip.pointerLeft();
                break;
        }
    });
    host->addShortcut("ctrl+d", [&session] { session->cycleAppearance(); });
    host->addShortcut("ctrl+shift+c", [&session, &host] {
        if (!host->setClipboardText(session->field().text())) {
            std::cerr << "glyphboard: the clipboard refused the text\n";
        }
    });
    host->addShortcut("ctrl+l", [&session] { session->field().clearText(); });
    if (!focused) {
        typeIntoField(*host, *session);
    }
    if (target == TypingTarget::Clipboard) {
        session->setFieldTextObserver([&host, refused = false](const std::string& text) mutable {
            if (!host->setClipboardText(text) && !refused) {
                refused = true;
                std::cerr << "glyphboard: the clipboard refused the text\n";
            }
        });
    }
    const int status = host->run();
    if (session->showsKeyboard()) {
        session->disappear();
    }
    if (typer) {
        // The application that got the last key reads its keysym when it comes to it; the
        // spare keycodes change only once that is safely done.
        const std::int64_t settled = typer->settledTime();
        const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
        if (settled > now) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(settled - now));
        }
        typer->finish();
    }
    saveStore();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's helper threads (the fonts at start, the store's writer) allocate little;
    // one heap for all keeps the resident set of a program that stays open all day small.
    mallopt(M_ARENA_MAX, 1);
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
    // The toolkit measures, decodes and draws offscreen through the drawing back end. Reading
    // the font configuration and measuring the catalogue's symbols are the longest steps of
    // the start, so they run beside the rest: the window, the store, the stored views and the
    // artwork.
    installDrawingBackEnd();
    UIDevice::currentDevice().setUserInterfaceIdiom(options.idiom);
    prepareTextInBackground(MyKeyboardViewController::keyFont()->fontDescription(),
                            catalogueSymbols());
    registerKeyboardClasses();
    return options.headless ? runHeadless(options) : runWindow(options);
}
