// Typing through the compositor's virtual keyboard, against a real compositor (a headless
// sway) and a real terminal that writes every byte it receives to a file: first the typer
// alone, through a typist made for the test, then the program's panel, clicked by a virtual
// pointer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ChildProcess.h"
#include "app/HeadlessSway.h"
#include "app/ProcessWaiting.h"
#include "app/WaylandTerminal.h"

namespace {

const std::string kTypist = GLYPHBOARD_TEST_TYPIST;
// A keymap of three characters, so that a few keys need new keymaps and a text of more
// characters goes in rounds.
const std::string kFewKeycodes = "3";

// The standard input of a client that reads commands, one a line: a named pipe that the
// test holds open for writing, so that the client neither waits for a writer at its start
// nor sees the end of its input before the test is done.
class CommandPipe {
public:
    explicit CommandPipe(const std::string& path) : path_(path) {
        if (::mkfifo(path.c_str(), 0600) == 0) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        }
    }
    ~CommandPipe() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    CommandPipe(const CommandPipe&) = delete;
    CommandPipe& operator=(const CommandPipe&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    bool send(const std::string& line) {
        const std::string text = line + "\n";
        return ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

private:
    std::string path_;
    int fd_ = -1;
};

// How many lines of a client's output say "done".
std::size_t doneCount(const std::string& output) {
    std::size_t count = 0;
    for (std::size_t at = output.find("done\n"); at != std::string::npos;
         at = output.find("done\n", at + 1)) {
        ++count;
    }
    return count;
}

class VirtualKeyboardTypingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* needed : {"sway", "swaymsg", "foot"}) {
            if (!ChildProcess::onPath(needed)) {
                GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
            }
        }
        sway_ = std::make_unique<HeadlessSway>();
        if (!sway_->isRunning()) {
            GTEST_SKIP() << "no Wayland compositor: " << sway_->failure();
        }
        folder_ = sway_->folder();
    }

    void TearDown() override {
        typist_.reset();
        typistInput_.reset();
        terminal_.reset();
        sway_.reset();
    }

    // The typist, with its keyboard made before the terminal starts, as the program makes
    // its own at its start.
    void startTypist() {
        typistInput_ = std::make_unique<CommandPipe>(folder_ + "/typist.in");
        ASSERT_TRUE(typistInput_->isOpen());
        std::map<std::string, std::string> environment = sway_->clientEnvironment();
        environment["GLYPHBOARD_VIRTUAL_KEYCODES"] = kFewKeycodes;
        typist_ = std::make_unique<ChildProcess>(std::vector<std::string>{kTypist}, environment,
                                                 folder_ + "/typist.log", typistInput_->path());
        ASSERT_TRUE(typist_->isRunning()) << typist_->failure();
        ASSERT_TRUE(eventually(
            [this] {
                return readFile(folder_ + "/typist.log").find("ready\n") != std::string::npos;
            },
            10))
            << readFile(folder_ + "/typist.log");
    }

    void startTerminal() {
        terminal_ = std::make_unique<WaylandTerminal>(*sway_);
        ASSERT_TRUE(terminal_->isFocused()) << terminal_->failure();
    }

    // Has the typist run the command and waits until the terminal received what it should;
    // the focus stays on the terminal.
    void type(const std::string& command, const std::string& adds) {
        SCOPED_TRACE(command);
        ++commands_;
        expected_ += adds;
        ASSERT_TRUE(typistInput_->send(command));
        EXPECT_TRUE(eventually(
            [this] { return doneCount(readFile(folder_ + "/typist.log")) == commands_; }, 10));
        EXPECT_TRUE(
            eventually([this] { return terminal_->received().size() >= expected_.size(); }, 5));
        EXPECT_EQ(terminal_->received(), expected_);
        EXPECT_TRUE(terminal_->keepsFocus());
    }

    std::unique_ptr<HeadlessSway> sway_;
    std::unique_ptr<WaylandTerminal> terminal_;
    std::unique_ptr<CommandPipe> typistInput_;
    std::unique_ptr<ChildProcess> typist_;
    std::string folder_;
    std::string expected_;
    std::size_t commands_ = 0;
};

TEST_F(VirtualKeyboardTypingTest, TheTyperTypesEachKindOfTextIntoTheFocusedTerminal) {
    startTypist();
    startTerminal();
    type("type \u00A7", "\u00A7");
    type("type \u263A\uFE0E", "\u263A\uFE0E");
    type("type \U0001F004", "\U0001F004");
    type("type .com", ".com");
    // More distinct characters than the keymap holds, in one text and across texts.
    type("type \u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B1",
         "\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B1");
    type("type \u00A7\u00A7", "\u00A7\u00A7");
    // The terminal sends DEL for BackSpace.
    type("delete", "\x7F");
    typistInput_.reset();
    EXPECT_EQ(typist_->waitForExit(10), 0) << readFile(folder_ + "/typist.log");
}

}  // namespace
