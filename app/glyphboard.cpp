// The glyphboard program: the host that plays the operating system for the keyboard.
// In a window it is a panel that types into the focused application, or it shows the text
// field above the keyboard; headless it runs a script against the same host on the
// virtual clock.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "FocusedTyping.h"
#include "KeyboardWindow.h"
#include "RunningKeyboard.h"
#include "StartPicture.h"
#include "WindowAccessibility.h"
#include "WindowKeys.h"
#include "foundation/ErrorText.h"
#include "foundation/FileLock.h"
#include "foundation/HeapPages.h"
#include "foundation/Localization.h"
#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/SessionBusAddress.h"
#include "foundation/SteadyClock.h"
#include "foundation/StoreWriter.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/KeyboardKeySize.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/ExitSignalWatcher.h"
#include "program/HostSession.h"
#include "program/KeyHoverTooltip.h"
#include "program/KeySpokenName.h"
#include "program/KeyboardDetailsInput.h"
#include "program/KeyboardFocusInput.h"
#include "program/PanelSearchFocus.h"
#include "program/ProgramArtwork.h"
#include "program/ProgramFontAnswers.h"
#include "program/ProgramLocalization.h"
#include "program/ProgramOptions.h"
#include "program/ProgramSymbolSearch.h"
#include "program/ScriptFile.h"
#include "program/ScriptRunner.h"
#include "program/StartFrameKey.h"
#include "program/SymbolDescribeCommand.h"
#include "program/SymbolSearchCommand.h"
#include "program/SymbolSearchFinder.h"
#include "program/TyperTextProxy.h"
#include "program/TypingTiming.h"
#include "render/DrawingBackEnd.h"
#include "uikit/UIDevice.h"
#include "uikit/UIFont.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "window/InstanceSocket.h"
#include "window/WindowHost.h"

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
    // A store's lock that another process holds is waited for no longer.
    FileLock::giveUpWaits();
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
        ProgramSymbolSearch::giveKeyboard(session);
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

// Reads the font configuration, finds the keys' font and measures the catalogue's symbols
// on a thread of its own, or takes their sizes from the answers kept by an earlier start;
// the first text measured waits for it.
void prepareKeyboardText() {
    ProgramFontAnswers::prepare(
        KeyboardKeySize::keyFont()->fontDescription(),
        ProgramFontAnswers::keyboardTexts(ProgramSymbolSearch::catalogueSymbols()),
        GLYPHBOARD_VERSION, ProgramFontAnswers::path());
}

// The kept picture's key for this start in a window or panel: everything its first frame
// depends on, read before the keyboard is built.
FrameCacheKey startFrameKey(const WindowHost& host, const ProgramOptions& options,
                            TypingTarget target, UIKeyboardAppearance appearance) {
    StartFrameKey::Start start;
    start.version = GLYPHBOARD_VERSION;
    start.store = &NSUserDefaults::standardUserDefaults();
    std::tie(start.pixelWidth, start.pixelHeight) = host.surfaceSize();
    start.scale = host.drawingScale();
    start.appearance = static_cast<int>(appearance);
    const CGSize size = options.keyboardSize();
    start.settings = {"target " + std::to_string(static_cast<int>(target)),
                      "idiom " + std::to_string(static_cast<int>(options.idiom)),
                      "size " + std::to_string(size.width) + " " + std::to_string(size.height)};
    return StartFrameKey::make(start);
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
    // With GLYPHBOARD_TIMING=1, how long each click took to type, on stderr.
    TypingTiming timing(TypingTiming::enabledBy(std::getenv(TypingTiming::kVariable)));
    std::optional<TypingMethod> method;
    if (target == TypingTarget::Focused) {
        method = FocusedTyping::choose(options.via);
        if (const auto problem = method ? FocusedTyping::panelProblem(*method) : std::nullopt) {
            std::cerr << "glyphboard: "
                      << Localization::format(tr("cannot show the panel: %1"), {*problem}) << "\n";
            return kCannotStart;
        }
        // The input method engine waits for the panel: the desktop's engine changes only
        // for a panel that shows.
        if (method && *method != TypingMethod::IBus && !typing.open(*method)) {
            method.reset();
        }
        target = method ? TypingTarget::Focused : TypingTarget::Field;
    }
    const bool focused = target == TypingTarget::Focused;
    // The proxy outlives the session, whose keyboard keeps a pointer to it. While the
    // panel's search has the focus, a key gives it back before it types.
    std::optional<PanelSearchFocus> searchFocus;
    std::optional<TyperTextProxy> focusedProxy;
    const UIKeyboardAppearance appearance = KeyboardWindow::appearance(options, target);
    auto session = std::make_shared<HostSession>(options.keyboardSize(), appearance, !focused);
    const std::shared_ptr<SymbolSearchFinder> finder = ProgramSymbolSearch::giveKeyboard(session);
    // The compositor's virtual keyboard types only for a panel of the compositor's own.
    const bool waylandPanel = focused && typing.throughCompositor();
    // The compositor's panel never has the keyboard, which the search's query needs; its
    // finder still names the keys for screen readers.
    if (waylandPanel) {
        session->setSearchFinder(nullptr);
    }
    session->hoverTooltip().setShortName(ProgramSymbolSearch::spokenShortName(finder));
    // Reading the font configuration and measuring the catalogue's symbols are the longest
    // steps of the start, so they run beside the rest: the window, the stored views and the
    // artwork. Where the picture of the last start will show, they wait until it does: on
    // two cores they would take their time from the window's opening.
    const bool pictureLikely =
        !StartFrameKey::turnedOff() &&
        StartFrameKey::likelyFound(FrameCache(FrameCache::defaultPath()), GLYPHBOARD_VERSION,
                                   NSUserDefaults::standardUserDefaults());
    if (!pictureLikely) {
        prepareKeyboardText();
    }
    std::unique_ptr<WindowHost> host;
    try {
        host = KeyboardWindow::open(*session, options, focused, waylandPanel);
    } catch (const std::runtime_error& error) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot open a window: %1"), {error.what()}) << "\n";
        return kCannotStart;
    }
    // The picture of the last start with the same key shows while the keyboard is built.
    std::optional<StartPicture> startPicture;
    if (!StartFrameKey::turnedOff()) {
        startPicture.emplace(*host, FrameCache(FrameCache::defaultPath()),
                             startFrameKey(*host, options, target, appearance),
                             NSUserDefaults::standardUserDefaults(), [&session] {
                                 MyKeyboardViewController* keyboard = session->keyboard();
                                 return keyboard && !keyboard->keyQuery().visibleKeys().empty();
                             });
    }
    if (pictureLikely) {
        prepareKeyboardText();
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
            [&host, &typing] {
                const bool back = host->returnKeyboardFocus();
                if (back && typing.typer()) {
                    typing.typer()->focusReturned();
                }
                return back;
            },
            [&host](const std::string& text) { return host->setClipboardText(text); }});
        session->setSearchOpenListener(
            [&searchFocus](bool open) { searchFocus->searchOpened(open); });
        WindowKeys::typeIntoPanelSearch(*host, *session);
    }
    if (!host->panelFailure().empty()) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("the panel may take the focus: %1"),
                                          {host->panelFailure()})
                  << "\n";
    }
    if (method == TypingMethod::IBus && !typing.open(*method)) {
        return kCannotStart;
    }
    // Every key goes straight to the typer, which is open now whichever it is.
    if (focused) {
        focusedProxy.emplace(session->field(), *typing.typer(), timing);
        focusedProxy->setSearchFocus(&*searchFocus);
        session->setTextDocumentProxy(&*focusedProxy);
    }
    UIScreen::mainScreen().setScale(host->drawingScale());
    session->start();
    if (!keyboardLoaded(*session)) {
        return kCannotStart;
    }
    // The GLib main context serves the input method bus and the accessibility bus alike.
    WindowAccessibility accessibility(*session, *host,
                                      KeySpokenName(ProgramSymbolSearch::spokenShortName(finder)),
                                      typing.pump());
    WindowHost::WaitSource waitSource = accessibility.waitSource();
    if (instance) {
        instance->setHandler([&host](InstanceSocket::Request request) {
            return RunningKeyboard::answer(*host, request);
        });
        waitSource = WaitSourceServer::joined(waitSource, instance->waitSource());
    }
    // The typer reads a changed keymap while the panel waits, not when a key is clicked.
    waitSource = WaitSourceServer::joined(waitSource, typing.waitSource());
    if (waitSource.prepare) {
        host->setWaitSource(waitSource);
    }
    // The next keyboard is the computer's own: the keyboard leaves the desktop until the
    // taskbar or glyphboard --toggle brings it back.
    session->setHideHandler([&host] { host->hide(); });
    host->setResizeHandler([&session](CGSize size) { session->windowDidResize(size); });
    host->setPointerHandler(
        [&session, &timing](WindowHost::PointerActivity activity, CGPoint point) {
            KeyHoverTooltip& tooltip = session->hoverTooltip();
            switch (activity) {
                case WindowHost::PointerActivity::Hovered:
                    tooltip.pointerMoved(point);
                    break;
                case WindowHost::PointerActivity::Pressed:
                    tooltip.pointerPressed();
                    KeyboardFocusInput(*session).pointerPressed(point);
                    break;
                case WindowHost::PointerActivity::SecondaryPressed:
                    KeyboardDetailsInput(*session).openAt(point);
                    break;
                case WindowHost::PointerActivity::Released:
                    timing.released(NSRunLoop::mainRunLoop().nowNanoseconds());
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
    WindowKeys::addZoomShortcuts(*host);
    if (!focused) {
        WindowKeys::typeIntoField(*host, *session);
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
    accessibility.leave();
    if (instance) {
        // Starts from now on find no keyboard to show, and start their own.
        instance->setHandler(nullptr);
    }
    if (session->showsKeyboard()) {
        session->disappear();
    }
    KeyboardWindow::keepChoices(*host, focused, waylandPanel);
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
    typing.leave();
    return status;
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
        return SymbolDescribeCommand::run(
            {*options.describe, [](const char* variable) { return std::getenv(variable); },
             SymbolSearchCommand::indexPath()},
            std::cout, std::cerr);
    }
    if (options.search) {
        return ProgramSymbolSearch::runCommand(options);
    }
    std::unique_ptr<InstanceSocket> instance;
    if (!options.headless && RunningKeyboard::handedOver(options, instance)) {
        return 0;
    }
    // Before any other thread: SIGINT, SIGTERM and SIGHUP end the program only after its
    // last work (see endBySignal), or, in a window, by ending the window's loop.
    ExitSignalWatcher::start(&endBySignal);
    // The toolkit measures, decodes and draws offscreen through the drawing back end. A
    // window starts reading the fonts once it knows whether it shows the last start's picture
    // first (runWindow).
    installDrawingBackEnd();
    ProgramArtwork::install();
    UIDevice::currentDevice().setUserInterfaceIdiom(options.idiom);
    if (options.headless) {
        prepareKeyboardText();
    }
    registerKeyboardClasses();
    if (!options.headless) {
        return runWindow(options, instance.get());
    }
    const int status = runHeadless(options);
    // A script's output whose reader went ends the run as the signal would have, once the
    // store is saved and a temporary one is gone.
    if (std::cout.bad()) {
        ExitSignalWatcher::endAsByBrokenPipe();
    }
    return status;
}
