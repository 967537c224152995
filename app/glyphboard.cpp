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
#include <string>
#include <vector>

#include "LoadedKeyboard.h"
#include "ProgramStore.h"
#include "RunningKeyboard.h"
#include "WindowProgram.h"
#include "foundation/ErrorText.h"
#include "foundation/FileLock.h"
#include "foundation/HeapPages.h"
#include "foundation/Localization.h"
#include "foundation/NSRunLoop.h"
#include "foundation/SessionBusAddress.h"
#include "foundation/StoreWriter.h"
#include "keyboard/KeyboardClasses.h"
#include "program/ExitSignalWatcher.h"
#include "program/HostSession.h"
#include "program/ProgramArtwork.h"
#include "program/ProgramFontAnswers.h"
#include "program/ProgramLocalization.h"
#include "program/ProgramOptions.h"
#include "program/ProgramSymbolSearch.h"
#include "program/ScriptFile.h"
#include "program/ScriptRunner.h"
#include "program/SymbolDescribeCommand.h"
#include "program/SymbolSearchCommand.h"
#include "render/DrawingBackEnd.h"
#include "uikit/UIDevice.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "window/InstanceSocket.h"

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
    if (!ProgramStore::open(options.store.value_or(temporary.storePath()))) {
        return kCannotStart;
    }

    int status = 0;
    {
        auto session = std::make_shared<HostSession>(options.keyboardSize(), options.appearance);
        ProgramSymbolSearch::giveKeyboard(session);
        session->window()->makeKeyAndVisible();
        session->start();
        if (!LoadedKeyboard::check(*session)) {
            return kCannotStart;
        }
        ScriptRunner runner(*session, std::cout, std::cerr,
                            options.script == "-" ? "standard input" : options.script);
        status = runner.run(script);
    }
    if (!ProgramStore::save() && status == 0) {
        status = kStoreNotSaved;
    }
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
    // first (WindowProgram).
    installDrawingBackEnd();
    ProgramArtwork::install();
    UIDevice::currentDevice().setUserInterfaceIdiom(options.idiom);
    if (options.headless) {
        ProgramFontAnswers::prepareKeyboardText(GLYPHBOARD_VERSION);
    }
    registerKeyboardClasses();
    if (!options.headless) {
        return WindowProgram::run(options, instance.get());
    }
    const int status = runHeadless(options);
    // A script's output whose reader went ends the run as the signal would have, once the
    // store is saved and a temporary one is gone.
    if (std::cout.bad()) {
        ExitSignalWatcher::endAsByBrokenPipe();
    }
    return status;
}
