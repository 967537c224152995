// The panel typing with XTEST into LibreOffice Writer under a real window manager: Writer
// takes a character beyond the Basic Multilingual Plane by another path than the keys of
// the others, so a key's characters must reach it in the order they have.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/FocusedTargetFixture.h"

namespace {

// Characters on the keymap, lent ones, one beyond the Basic Multilingual Plane, and one on
// the keymap after it.
const std::string kMixed = "http://\u00A9\U0001F004\uFE0E&";

class OfficeTypingTest : public FocusedTargetTest {};

// Writer saves a text file in UTF-8, with a byte order mark and the paragraph's end.
std::string savedText(const std::string& bytes) {
    std::string text = bytes;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

TEST_F(OfficeTypingTest, AKeysCharactersArriveInWriterInTheirOrder) {
    for (const char* needed : {"openbox", "soffice", "xdotool"}) {
        if (!ChildProcess::onPath(needed)) {
            GTEST_SKIP() << needed << " is not installed (scripts/setup installs it)";
        }
    }
    FavoriteKeyFrames::writeStore(folder_ + "/store.plist", {kMixed, "\u00AE"});
    std::string layout;
    frames_ = FavoriteKeyFrames::read(kProgram, folder_, layout);
    ASSERT_TRUE(frames_.count(kMixed)) << layout;
    startWindowManager();
    startProgram();
    const std::string document = folder_ + "/document.txt";
    writeFile(document, "");
    std::map<std::string, std::string> environment = desktopEnvironment();
    environment["SAL_USE_VCLPLUGIN"] = "gtk3";
    receiver_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"soffice", "--norestore", "--nologo", "--nodefault", "--writer",
                                 document},
        environment, folder_ + "/soffice.log");
    ASSERT_TRUE(receiver_->isRunning()) << receiver_->failure();
    // Its window is named after the document; Writer takes keys a moment after it shows.
    ASSERT_TRUE(eventually([&] { return probe_->viewableWindowNamed("document.txt"); }, 120))
        << readFile(folder_ + "/soffice.log");
    activate(*probe_->viewableWindowNamed("document.txt"));
    std::this_thread::sleep_for(std::chrono::seconds(3));

    clickQuickly({kMixed, kMixed});
    // Saved as text: Writer asks whether to keep the format, which Return does.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string keys = "DISPLAY=" + server_->display() + " xdotool key ctrl+s";
    ASSERT_EQ(std::system(keys.c_str()), 0);
    std::string saved;
    EXPECT_TRUE(eventually(
        [&] {
            const std::string confirm = "DISPLAY=" + server_->display() + " xdotool key Return";
            [[maybe_unused]] const int sent = std::system(confirm.c_str());
            return eventually(
                [&] {
                    saved = savedText(readFile(document));
                    return !saved.empty();
                },
                2);
        },
        20))
        << readFile(folder_ + "/soffice.log");
    EXPECT_EQ(saved, kMixed + kMixed);
    EXPECT_EQ(readFile(folder_ + "/glyphboard.log"), "");
}

}  // namespace
