// The glyphboard program: the host that plays the operating system for the keyboard.
// In a window it is a panel that types into the focused application, or it shows the text
// field above the keyboard; headless it runs a script against the same host on the
// virtual clock.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessProgram.h"
#include "RunningKeyboard.h"
#include "TemporaryStore.h"
#include "WindowProgram.h"
#include "foundation/FileLock.h"
#include "foundation/HeapPages.h"
#include "foundation/SessionBusAddress.h"
#include "foundation/StoreWriter.h"
#include "keyboard/KeyboardClasses.h"
#include "program/options/ProgramOptions.h"
#include "program/search/ProgramSymbolSearch.h"
#include "program/search/SymbolDescribeCommand.h"
#include "program/search/SymbolSearchCommand.h"
#include "program/startup/ExitSignalWatcher.h"
#include "program/startup/ProgramArtwork.h"
#include "program/startup/ProgramFontAnswers.h"
#include "program/startup/ProgramLocalization.h"
#include "render/DrawingBackEnd.h"
#include "uikit/UIDevice.h"
#include "window/InstanceSocket.h"

#ifndef GLYPHBOARD_VERSION
#define GLYPHBOARD_VERSION "unknown"
#endif

namespace {

constexpr int kBadOption = 2;

// The last work before SIGINT, SIGTERM or SIGHUP ends the program: what was handed to the
// store is written, nothing after it, and a temporary store goes as at a normal exit (it
// holds what was typed and favourited).
void endBySignal() {
    // A store's lock that another process holds is waited for no longer.
    FileLock::giveUpWaits();
    StoreWriter::shared().close();
    TemporaryStore::removeForSignal();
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
    const int status = HeadlessProgram::run(options);
    // A script's output whose reader went ends the run as the signal would have, once the
    // store is saved and a temporary one is gone.
    if (std::cout.bad()) {
        ExitSignalWatcher::endAsByBrokenPipe();
    }
    return status;
}
