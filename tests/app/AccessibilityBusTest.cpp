#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ChildProcess.h"
#include "platform/window/XvfbServer.h"

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kClient =
    std::string(GLYPHBOARD_TEST_FIXTURES) + "/../app/accessibility/screen_reader_client.py";
// The client's status when a tool it needs is missing.
constexpr int kSkipped = 77;

std::string quoted(const std::string& word) {
    std::string result = "'";
    for (const char c : word) {
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

std::string contentsOf(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// A real screen reader's library (pyatspi) on a session bus and an accessibility bus of the
// test's own finds the program, counts the keys on screen, finds the copyright key by its
// name and code point, presses it and reads the field's text, then presses the favourites
// key and sees it checked and the grid's keys change.
TEST(AccessibilityBusTest, AScreenReaderNamesAndPressesTheKeys) {
    for (const char* needed : {"Xvfb", "dbus-run-session", "dbus-send"}) {
        if (!ChildProcess::onPath(needed)) {
            GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
        }
    }
    if (!std::filesystem::exists(kPython)) {
        GTEST_SKIP() << kPython << " is not installed (scripts/setup installs it)";
    }
    XvfbServer server;
    if (!server.isRunning()) {
        GTEST_SKIP() << "no X server: " << server.failure();
    }
    std::string pattern = std::filesystem::temp_directory_path() / "glyphboard-a11y-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    std::filesystem::create_directories(folder + "/home");
    std::filesystem::create_directories(folder + "/runtime");
    ::chmod((folder + "/runtime").c_str(), 0700);
    const std::string log = folder + "/client.log";
    // Whatever bus the tests run beside is left out: the buses are the test's own.
    const std::string command =
        "env -u NO_AT_BRIDGE -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY"
        " DISPLAY=" +
        quoted(server.display()) + " HOME=" + quoted(folder + "/home") +
        " XDG_RUNTIME_DIR=" + quoted(folder + "/runtime") + " timeout 150 dbus-run-session -- " +
        kPython + " " + quoted(kClient) + " " + quoted(GLYPHBOARD_PROGRAM) +
        " --target field --store " + quoted(folder + "/store.plist") + " >" + quoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = contentsOf(log);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (WEXITSTATUS(status) == kSkipped) {
        GTEST_SKIP() << output;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}
