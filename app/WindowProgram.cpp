#include "WindowProgram.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "KeyboardWindow.h"
#include "LoadedKeyboard.h"
#include "ProgramStore.h"
#include "RunningKeyboard.h"
#include "WindowKeys.h"
#include "foundation/Localization.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/SteadyClock.h"
#include "keyboard/KeyboardQuery.h"
#include "program/accessibility/KeySpokenName.h"
#include "program/search/ProgramSymbolSearch.h"
#include "program/search/SymbolSearchFinder.h"
#include "program/session/HostSession.h"
#include "program/session/KeyHoverTooltip.h"
#include "program/session/KeyboardDetailsInput.h"
#include "program/session/KeyboardFocusInput.h"
#include "program/startup/ExitSignalWatcher.h"
#include "program/startup/ProgramFontAnswers.h"
#include "program/startup/StartFrameKey.h"
#include "uikit/UIScreen.h"
#include "window/InstanceSocket.h"
#include "window/KeptPictureSurface.h"
#include "window/WindowClipboard.h"
#include "window/WindowFocusLoan.h"
#include "window/WindowHost.h"

#ifndef GLYPHBOARD_VERSION
#define GLYPHBOARD_VERSION "unknown"
#endif

namespace {

// The kept picture's key for this start in a window or panel: everything its first frame
// depends on, read before the keyboard is built.
FrameCacheKey startFrameKey(const WindowHost& host, const KeptPictureSurface& surface,
                            const ProgramOptions& options, TypingTarget target,
                            UIKeyboardAppearance appearance) {
    StartFrameKey::Start start;
    start.version = GLYPHBOARD_VERSION;
    start.store = &NSUserDefaults::standardUserDefaults();
    std::tie(start.pixelWidth, start.pixelHeight) = surface.pixelSize();
    start.scale = host.drawingScale();
    start.appearance = static_cast<int>(appearance);
    const CGSize size = options.keyboardSize();
    start.settings = {"target " + std::to_string(static_cast<int>(target)),
                      "idiom " + std::to_string(static_cast<int>(options.idiom)),
                      "size " + std::to_string(size.width) + " " + std::to_string(size.height)};
    return StartFrameKey::make(start);
}

// The store at the path asked for, or the default one.
bool openStore(const ProgramOptions& options) {
    NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
    return ProgramStore::open(options.store.value_or(NSUserDefaults::defaultStorePath()));
}

}  // namespace

int WindowProgram::run(const ProgramOptions& options, InstanceSocket* instance) {
    if (!openStore(options)) {
        return kCannotStart;
    }
    try {
        WindowProgram program(options, instance);
        return program.loop();
    } catch (const CannotStart&) {
        return kCannotStart;
    }
}

WindowProgram::WindowProgram(const ProgramOptions& options, InstanceSocket* instance)
    : options_(options),
      instance_(instance),
      timing_(TypingTiming::enabledBy(std::getenv(TypingTiming::kVariable))),
      target_(chooseTarget(options, typing_, method_)),
      appearance_(KeyboardWindow::appearance(options, target_)),
      session_(makeSession()),
      finder_(giveSearch()),
      pictureLikely_(!StartFrameKey::turnedOff() &&
                     StartFrameKey::likelyFound(FrameCache(FrameCache::defaultPath()),
                                                GLYPHBOARD_VERSION,
                                                NSUserDefaults::standardUserDefaults())),
      host_(openWindow()),
      startPicture_(showStartPicture()),
      signalsCloseWindow_(*host_) {
    tellConnectionLoss();
    if (focused()) {
        lendFocusToSearch();
    }
    if (!host_->panelFailure().empty()) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("the panel may take the focus: %1"),
                                          {host_->panelFailure()})
                  << "\n";
    }
    // The input method engine waited for the panel: the desktop's engine changes only for a
    // panel that shows.
    if (method_ == TypingMethod::IBus && !typing_.open(*method_)) {
        throw CannotStart{};
    }
    if (focused()) {
        typeStraightToTyper();
    }
    startKeyboard();
    serveWaits();
    addShortcuts();
    takeInput();
}

TypingTarget WindowProgram::chooseTarget(const ProgramOptions& options, FocusedTyping& typing,
                                         std::optional<TypingMethod>& method) {
    const TypingTarget target = options.target.value_or(TypingTarget::Focused);
    if (target != TypingTarget::Focused) {
        return target;
    }
    method = typing.choose(options.via);
    if (const auto problem = method ? FocusedTyping::panelProblem(*method) : std::nullopt) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot show the panel: %1"), {*problem}) << "\n";
        throw CannotStart{};
    }
    // The input method engine waits for the panel (see the constructor).
    if (method && *method != TypingMethod::IBus && !typing.open(*method)) {
        method.reset();
    }
    return method ? TypingTarget::Focused : TypingTarget::Field;
}

std::shared_ptr<HostSession> WindowProgram::makeSession() {
    return std::make_shared<HostSession>(options_.keyboardSize(), appearance_, !focused());
}

std::shared_ptr<SymbolSearchFinder> WindowProgram::giveSearch() {
    std::shared_ptr<SymbolSearchFinder> finder = ProgramSymbolSearch::giveKeyboard(session_);
    // The compositor's panel never has the keyboard, which the search's query needs; its
    // finder still names the keys for screen readers.
    if (waylandPanel()) {
        session_->setSearchFinder(nullptr);
    }
    session_->hoverTooltip().setShortName(ProgramSymbolSearch::spokenShortName(finder));
    return finder;
}

std::unique_ptr<WindowHost> WindowProgram::openWindow() {
    // Reading the font configuration and measuring the catalogue's symbols are the longest
    // steps of the start, so they run beside the rest: the window, the stored views and the
    // artwork. Where the picture of the last start will show, they wait until it does: on
    // two cores they would take their time from the window's opening.
    if (!pictureLikely_) {
        ProgramFontAnswers::prepareKeyboardText(GLYPHBOARD_VERSION);
    }
    try {
        return KeyboardWindow::open(*session_, options_, focused(), waylandPanel(),
                                    typing_.compositor());
    } catch (const std::runtime_error& error) {
        std::cerr << "glyphboard: "
                  << Localization::format(tr("cannot open a window: %1"), {error.what()}) << "\n";
        throw CannotStart{};
    }
}

std::unique_ptr<StartPicture> WindowProgram::showStartPicture() {
    // The picture of the last start with the same key shows while the keyboard is built.
    std::unique_ptr<StartPicture> picture;
    KeptPictureSurface* surface = host_->keptPicture();
    if (surface && !StartFrameKey::turnedOff()) {
        picture = std::make_unique<StartPicture>(
            *surface, FrameCache(FrameCache::defaultPath()),
            startFrameKey(*host_, *surface, options_, target_, appearance_),
            NSUserDefaults::standardUserDefaults(), [session = session_.get()] {
                const KeyboardQuery* keyboard = session->keyboardQuery();
                return keyboard && !keyboard->keys().visibleKeys().empty();
            });
    }
    if (pictureLikely_) {
        ProgramFontAnswers::prepareKeyboardText(GLYPHBOARD_VERSION);
    }
    return picture;
}

void WindowProgram::tellConnectionLoss() {
    const char* const lost =
        waylandPanel() ? tr("the connection to the Wayland compositor was lost; saving the store")
                       : tr("the connection to the X server was lost; saving the store");
    host_->setConnectionLostHandler([session = session_.get(), lost] {
        // Nothing may reach for the display any more, the signals' way to quit included.
        ExitSignalWatcher::setQuitRequest(nullptr);
        std::cerr << "glyphboard: " << lost << "\n";
        // What was handed to the store first, then what the keyboard keeps until it goes
        // away (where the grid was scrolled to).
        ProgramStore::save();
        if (session->showsKeyboard()) {
            session->disappear();
        }
        ProgramStore::save();
    });
}

void WindowProgram::lendFocusToSearch() {
    // The panel's search borrows the focus for its query, which the computer's keyboard
    // types; Escape leaves the search.
    // Where the panel cannot borrow the focus, there is none to give back.
    WindowFocusLoan* const loan = host_->focusLoan();
    WindowClipboard* const clipboard = host_->clipboard();
    searchFocus_.emplace(PanelSearchFocus::Host{
        [loan] { return loan && loan->borrow(); },
        [loan, this] {
            const bool back = !loan || loan->giveBack();
            if (back && typing_.typer()) {
                typing_.typer()->focusReturned();
            }
            return back;
        },
        [clipboard](const std::string& text) { return clipboard && clipboard->setText(text); }});
    session_->setSearchOpenListener([this](bool open) { searchFocus_->searchOpened(open); });
}

void WindowProgram::typeStraightToTyper() {
    // Every key goes straight to the typer, which is open now whichever it is.
    focusedProxy_.emplace(session_->field(), *typing_.typer(), timing_);
    focusedProxy_->setSearchFocus(&*searchFocus_);
    session_->setTextDocumentProxy(&*focusedProxy_);
}

void WindowProgram::startKeyboard() {
    UIScreen::mainScreen().setScale(host_->drawingScale());
    session_->start();
    if (!LoadedKeyboard::check(*session_)) {
        throw CannotStart{};
    }
}

void WindowProgram::serveWaits() {
    // The GLib main context serves the input method bus and the accessibility bus alike.
    accessibility_.emplace(*session_, *host_,
                           KeySpokenName(ProgramSymbolSearch::spokenShortName(finder_)),
                           typing_.pump());
    WindowHost::WaitSource waitSource = accessibility_->waitSource();
    if (instance_) {
        instance_->setHandler([host = host_.get()](InstanceSocket::Request request) {
            return RunningKeyboard::answer(*host, request);
        });
        waitSource = WaitSourceServer::joined(waitSource, instance_->waitSource());
    }
    // The typer reads a changed keymap while the panel waits, not when a key is clicked.
    waitSource = WaitSourceServer::joined(waitSource, typing_.waitSource());
    if (waitSource.prepare) {
        host_->setWaitSource(waitSource);
    }
}

void WindowProgram::takeInput() {
    // The next keyboard is the computer's own: the keyboard leaves the desktop until the
    // taskbar or glyphboard --toggle brings it back.
    session_->setHideHandler([host = host_.get()] { host->hide(); });
    WindowInput input = focused() ? WindowKeys::typeIntoPanelSearch(*host_, *session_)
                                  : WindowKeys::typeIntoField(*host_, *session_);
    input.resized = [session = session_.get()](CGSize size) { session->windowDidResize(size); };
    input.pointer = [session = session_.get(), timing = &timing_](
                        WindowInput::PointerActivity activity, CGPoint point) {
        KeyHoverTooltip& tooltip = session->hoverTooltip();
        switch (activity) {
            case WindowInput::PointerActivity::Hovered:
                tooltip.pointerMoved(point);
                break;
            case WindowInput::PointerActivity::Pressed:
                tooltip.pointerPressed();
                KeyboardFocusInput(*session).pointerPressed(point);
                break;
            case WindowInput::PointerActivity::SecondaryPressed:
                KeyboardDetailsInput(*session).openAt(point);
                break;
            case WindowInput::PointerActivity::Released:
                timing->released(NSRunLoop::mainRunLoop().nowNanoseconds());
                break;
            case WindowInput::PointerActivity::Left:
                tooltip.pointerLeft();
                break;
        }
    };
    host_->setInput(std::move(input));
}

void WindowProgram::addShortcuts() {
    WindowHost& host = *host_;
    HostSession& session = *session_;
    host.addShortcut("ctrl+d", [&session] { session.cycleAppearance(); });
    // Where the host serves no clipboard, it refuses every text.
    WindowClipboard* const clipboard = host.clipboard();
    host.addShortcut("ctrl+shift+c", [&session, clipboard] {
        if (!clipboard || !clipboard->setText(session.field().text())) {
            std::cerr << "glyphboard: " << tr("the clipboard refused the text") << "\n";
        }
    });
    host.addShortcut("ctrl+l", [&session] { session.field().clearText(); });
    WindowKeys::addZoomShortcuts(host);
    if (target_ == TypingTarget::Clipboard) {
        session.setFieldTextObserver([clipboard, refused = false](const std::string& text) mutable {
            if ((!clipboard || !clipboard->setText(text)) && !refused) {
                refused = true;
                std::cerr << "glyphboard: " << tr("the clipboard refused the text") << "\n";
            }
        });
    }
}

int WindowProgram::loop() {
    const int status = host_->run();
    // The keyboard leaves the accessibility bus before it goes.
    accessibility_->leave();
    if (instance_) {
        // Starts from now on find no keyboard to show, and start their own.
        instance_->setHandler(nullptr);
    }
    if (session_->showsKeyboard()) {
        session_->disappear();
    }
    KeyboardWindow::keepChoices(*host_, focused(), waylandPanel());
    handOverClipboard();
    // Saved before the keycodes are given back, which waits and talks to the X server.
    ProgramStore::save();
    typing_.leave();
    return status;
}

void WindowProgram::handOverClipboard() {
    // The window serves what it put on the clipboard; past the program, only a clipboard
    // manager can.
    WindowClipboard* const clipboard = host_->clipboard();
    switch (clipboard ? clipboard->handOver() : WindowClipboard::HandOver::Nothing) {
        case WindowClipboard::HandOver::NoManager:
            std::cerr << "glyphboard: "
                      << tr("no clipboard manager runs to keep the clipboard's text; it goes "
                            "with the keyboard")
                      << "\n";
            break;
        case WindowClipboard::HandOver::Refused:
            std::cerr << "glyphboard: "
                      << tr("the clipboard manager did not take the clipboard's text; it goes "
                            "with the keyboard")
                      << "\n";
            break;
        case WindowClipboard::HandOver::Taken:
        case WindowClipboard::HandOver::Nothing:
            break;
    }
}
