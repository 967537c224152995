// The picture a window keeps for its next start, as the program writes and reads it in its
// cache folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/ChildProcess.h"
#include "app/KeptPictureFile.h"
#include "app/OwnXServer.h"
#include "app/ProcessWaiting.h"
#include "app/WindowColours.h"
#include "app/X11OnlyEnvironment.h"
#include "render/FrameCache.h"

namespace {

const std::string kProgram = GLYPHBOARD_PROGRAM;

class StartPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        if (const auto whyNot = x_.start()) {
            GTEST_SKIP() << *whyNot;
        }
        ASSERT_TRUE(x_.display->isOpen());
    }
    void TearDown() override {
        program_.reset();
        x_.stop();
    }

    std::string picturePath() const { return folder_ + "/cache/glyphboard/last-frame"; }
    std::string logPath() const { return folder_ + "/glyphboard.log"; }

    // Starts the program in a window with the kept picture in the test's cache folder, and
    // waits until its window maps. The store has been used once (headless), as a person's
    // has: a fresh one gets its catalogue at the first start, which makes the first frame's
    // picture stale before it is drawn.
    void start(bool useStoreFirst = true, std::map<std::string, std::string> more = {}) {
        if (useStoreFirst) {
            const std::string used = commandOutput(kProgram + " --headless --store " + folder_ +
                                                   "/store.plist --script - </dev/null 2>&1");
            ASSERT_EQ(used, "");
        }
        std::map<std::string, std::string> environment = x11OnlyEnvironment(x_.server->display());
        environment["XDG_CACHE_HOME"] = folder_ + "/cache";
        environment["GLYPHBOARD_NO_FRAME_CACHE"] = "";
        environment.insert(more.begin(), more.end());
        program_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "--target", "field", "--store",
                                     folder_ + "/store.plist"},
            environment, logPath());
        ASSERT_TRUE(program_->isRunning()) << program_->failure();
        ASSERT_TRUE(eventually([this] { return x_.display->mappedWindowNamed("Glyphboard"); }, 30))
            << readFile(logPath()) << "\n"
            << program_->whatItDoes();
    }

    bool holdsAPicture() const { return KeptPictureFile::holdsAPicture(picturePath()); }

    // How many colours the screen shows where the program's window lies: one for a
    // picture of one colour, several once the keyboard is drawn.
    std::size_t coloursShown() const {
        const auto window = x_.display->mappedWindowNamed("Glyphboard");
        if (!window) {
            return 0;
        }
        const auto [x, y] = x_.display->screenOrigin(*window);
        const auto [width, height] = x_.display->size(*window);
        return windowColours(x_.server->display(), x, y, width, height);
    }

    const TemporaryFolder temporary_{"glyphboard-frame"};
    const std::string folder_ = temporary_.path();
    OwnXServer x_;
    std::unique_ptr<ChildProcess> program_;
};

TEST_F(StartPictureTest, TheFirstStartKeepsItsFirstFrame) {
    start();
    ASSERT_TRUE(eventually([this] { return holdsAPicture(); }, 30)) << readFile(logPath());
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(readFile(logPath()), "");
    // Only the picture and the fonts' answers for the catalogue: no temporary file of their
    // writing is left.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/cache/glyphboard")) {
        if (entry.is_regular_file()) {
            files.insert(entry.path().filename());
        }
    }
    EXPECT_EQ(files, (std::set<std::string>{"font-answers", "last-frame"}));
}

// A start whose store is as the last start left it shows that start's picture (and so
// writes none), reads the fonts after it and goes on to draw the keyboard over it.
TEST_F(StartPictureTest, AStartOnTheSameStoreFindsThePicture) {
    // The first window adds its zoom and scroll position to the store at its end, so the
    // second keeps a picture for the store as the third finds it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(picturePath());
        start(round == 0);
        ASSERT_TRUE(eventually([this] { return holdsAPicture(); }, 30)) << readFile(logPath());
        ASSERT_EQ(program_->terminate(), 0);
    }
    // A picture of one grey tells the picture from the keyboard drawn live; a start that
    // did not find it would write the keyboard's first frame over it.
    ASSERT_TRUE(KeptPictureFile::makeGrey(picturePath()));
    const std::string grey = readFile(picturePath());
    start(false);
    ASSERT_TRUE(eventually([this] { return coloursShown() >= 3; }, 30)) << readFile(logPath());
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(readFile(logPath()), "");
    EXPECT_TRUE(readFile(picturePath()) == grey);
}

// Fonts that draw none of the keys leave the keyboard without keys: such a frame is no
// picture for the next start, which would show it until its own keyboard is drawn.
TEST_F(StartPictureTest, AFrameThatShowsNoKeysIsNotKept) {
    const std::string configuration = folder_ + "/no-fonts.conf";
    writeFile(configuration, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder_ +
                                 "/no-fonts</dir><cachedir>" + folder_ +
                                 "/font-cache</cachedir></fontconfig>\n");
    start(true, {{"FONTCONFIG_FILE", configuration}});
    // The first frame is drawn: the window shows the field and the keyboard's background.
    ASSERT_TRUE(eventually([this] { return coloursShown() >= 2; }, 30)) << readFile(logPath());
    // At its end the program waits for a picture being written.
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_FALSE(std::filesystem::exists(picturePath()));
}

TEST_F(StartPictureTest, ADamagedPictureIsReportedOnceAndWrittenOver) {
    std::filesystem::create_directories(folder_ + "/cache/glyphboard");
    std::ofstream(picturePath(), std::ios::binary) << "glyphboard frame 2\ncut short";
    start();
    ASSERT_TRUE(eventually([this] { return holdsAPicture(); }, 30)) << readFile(logPath());
    EXPECT_EQ(program_->terminate(), 0);
    const std::string log = readFile(logPath());
    EXPECT_NE(log.find("is damaged"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

// A picture an earlier build kept is no fault of the file: it is drawn again without a word.
TEST_F(StartPictureTest, APictureAnEarlierBuildKeptIsWrittenOverQuietly) {
    std::filesystem::create_directories(folder_ + "/cache/glyphboard");
    std::ofstream(picturePath(), std::ios::binary) << "glyphboard frame 1\nkey and pixels";
    start();
    ASSERT_TRUE(eventually([this] { return holdsAPicture(); }, 30)) << readFile(logPath());
    EXPECT_EQ(program_->terminate(), 0);
    EXPECT_EQ(readFile(logPath()), "");
}

}  // namespace
