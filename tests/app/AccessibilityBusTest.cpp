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
const std::string kScripts = std::string(GLYPHBOARD_TEST_FIXTURES) + "/../app/accessibility/";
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

// Runs a screen reader's script (a file of tests/app/accessibility) against the program on an
// X server, a session bus and an accessibility bus of the test's own, with its arguments after
// the program's path. Skips where the script finds a tool missing.
void runScreenReaderScript(const std::string& script, const std::string& arguments) {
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
    // Whatever bus the tests run beside is left out: the buses are the test's own. The
    // screen reader speaks English, as the script expects.
    const std::string command =
        "env -u NO_AT_BRIDGE -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY"
        " -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 DISPLAY=" +
        quoted(server.display()) + " HOME=" + quoted(folder + "/home") +
        " XDG_RUNTIME_DIR=" + quoted(folder + "/runtime") + " timeout 200 dbus-run-session -- " +
        kPython + " " + quoted(kScripts + script) + " " + quoted(GLYPHBOARD_PROGRAM) + " " +
        arguments + " >" + quoted(log) + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = contentsOf(log);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (WEXITSTATUS(status) == kSkipped) {
        GTEST_SKIP() << output;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace

// A real screen reader's library (pyatspi) on a session bus and an accessibility bus of the
// test's own finds the program, counts the keys on screen, finds the copyright key by its
// name and code point, presses it and reads the field's text, then presses the favourites
// key and sees it checked and the grid's keys change.
TEST(AccessibilityBusTest, AScreenReaderNamesAndPressesTheKeys) {
    runScreenReaderScript("screen_reader_client.py", "--target field");
}

// A real screen reader, headless, its speech read from its debug log: with the program's own
// field, Tab onto a key has its name and role spoken and a key clicked has what it typed
// spoken; over the panel, which never has the focus, the key under the pointer is spoken.
TEST(AccessibilityBusTest, AScreenReaderSpeaksTheFocusedKeyTheTypedTextAndTheKeyUnderThePointer) {
    runScreenReaderScript("screen_reader_speech.py", "");
}
