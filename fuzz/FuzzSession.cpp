#include "FuzzSession.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "foundation/NSBundle.h"
#include "foundation/NSLog.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardClasses.h"
#include "program/session/HostSession.h"
#include "render/DrawingBackEnd.h"
#include "render/SvgReader.h"
#include "uikit/UIDevice.h"
#include "uikit/UIPasteboard.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

// Long enough for every timer and animation of a keyboard's start to end.
constexpr double kSettleSeconds = 2;

std::string setUp() {
    installDrawingBackEnd();
    installSvgReader();
    NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
    registerKeyboardClasses();
    UIScreen::mainScreen().setScale(1);
    UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiomPhone);
    // Problems with inputs are logged by design; millions of such lines would drown the
    // fuzzer's own report.
    NSLogSetSink([](const std::string&) {});
    // The store flushes every save to the disk; in memory that costs nothing, so that
    // thousands of inputs a second can each be saved.
    std::error_code error;
    const std::filesystem::path inMemory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(inMemory, error) && ::access(inMemory.c_str(), W_OK) == 0
            ? inMemory
            : std::filesystem::temp_directory_path();
    std::string pattern = base / "glyphboard-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::abort();
    }
    // The fuzzer ends through exit() when its time is up; the folder goes with it. The path
    // is kept in plain storage, which outlives every object destroyed at exit.
    static char kept[4096];
    std::snprintf(kept, sizeof kept, "%s", pattern.c_str());
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(kept, error);
    });
    return pattern;
}

}  // namespace

const std::string& FuzzSession::folder() {
    static const std::string folder = setUp();
    return folder;
}

void FuzzSession::clearFolder() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder(), error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

std::string FuzzSession::writeFile(const std::string& name, const std::uint8_t* data,
                                   std::size_t size) {
    const std::string path = folder() + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

std::shared_ptr<HostSession> FuzzSession::start(const std::string& storePath) {
    NSRunLoop::resetMainRunLoop();
    UIPasteboard::generalPasteboard().setString(std::nullopt);
    NSUserDefaults::setStandardUserDefaultsPath(storePath);
    auto session = std::make_shared<HostSession>(CGSizeMake(375, 260), UIKeyboardAppearanceDefault);
    session->window()->makeKeyAndVisible();
    session->start();
    return session;
}

HostSession& FuzzSession::sharedSession() {
    // Made once and never destroyed: the process ends through exit() while inputs run.
    static const std::shared_ptr<HostSession>* const shared = [] {
        std::filesystem::create_directories(folder() + "/shared");
        auto* session =
            new std::shared_ptr<HostSession>(start(folder() + "/shared/defaults.plist"));
        NSRunLoop::mainRunLoop().advance(kSettleSeconds);
        return session;
    }();
    return **shared;
}
