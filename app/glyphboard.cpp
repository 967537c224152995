// The glyphboard program: the host that plays the operating system for the keyboard.
// In a window it shows the text field above the keyboard; headless it runs a script
// against the same host on the virtual clock.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ErrorText.h"
#include "foundation/NSBundle.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/SteadyClock.h"
#include "keyboard/KeyboardClasses.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"
#include "program/ProgramOptions.h"
#include "program/ScriptFile.h"
#include "program/ScriptRunner.h"
#include "render/DrawingBackEnd.h"
#include "uikit/UIDevice.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"
#include "window/SDLWindowHost.h"

#ifndef GLYPHBOARD_VERSION
#define GLYPHBOARD_VERSION "unknown"
#endif

namespace {

constexpr int kCannotStart = 1;
constexpr int kBadOption = 2;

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

int runHeadless(const ProgramOptions& options) {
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
    NSUserDefaults::standardUserDefaults().synchronize();
    return status;
}

int runWindow(const ProgramOptions& options) {
    NSRunLoop::resetMainRunLoop(std::make_unique<SteadyClock>());
    NSUserDefaults::setStandardUserDefaultsPath(
        options.store.value_or(NSUserDefaults::defaultStorePath()));

    auto session = std::make_shared<HostSession>(options.keyboardSize(), options.appearance);
    std::unique_ptr<SDLWindowHost> host;
    try {
        SDLWindowHost::Options windowOptions;
        windowOptions.title = "Glyphboard";
        windowOptions.scale = options.scale.value_or(1);
        host = std::make_unique<SDLWindowHost>(session->window(), windowOptions);
    } catch (const std::runtime_error& error) {
        std::cerr << "glyphboard: cannot open a window: " << error.what() << "\n";
        return kCannotStart;
    }
    UIScreen::mainScreen().setScale(host->drawingScale());
    session->start();
    if (!keyboardLoaded(*session)) {
        return kCannotStart;
    }
    host->setResizeHandler([&session](CGSize size) { session->windowDidResize(size); });
    host->addShortcut("ctrl+d", [&session] { session->cycleAppearance(); });
    host->addShortcut("ctrl+shift+c", [&session, &host] {
        if (!host->setClipboardText(session->field().text())) {
            std::cerr << "glyphboard: the clipboard refused the text\n";
        }
    });
    host->addShortcut("ctrl+l", [&session] { session->field().clearText(); });
    const int status = host->run();
    if (session->showsKeyboard()) {
        session->disappear();
    }
    NSUserDefaults::standardUserDefaults().synchronize();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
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
    // The toolkit measures, decodes and draws offscreen through the drawing back end.
    installDrawingBackEnd();
    UIDevice::currentDevice().setUserInterfaceIdiom(options.idiom);
    registerKeyboardClasses();
    return options.headless ? runHeadless(options) : runWindow(options);
}
