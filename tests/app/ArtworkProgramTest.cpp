// The built program, installed beside a damaged artwork pack, says so in one line and still
// loads the keyboard and types.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/ProcessWaiting.h"
#include "render/ArtworkPackFormat.h"

namespace fs = std::filesystem;

namespace {

// The program in an installed tree of its own (bin/ and share/glyphboard/resources/, where it
// looks for its resources), so that its pack can be damaged without touching the build's.
class ArtworkProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        fs::create_directories(folder_ + "/bin");
        fs::create_directories(folder_ + "/share/glyphboard");
        std::error_code linked;
        // A link costs nothing where the build tree shares the temporary folder's disk.
        fs::create_hard_link(GLYPHBOARD_PROGRAM, program(), linked);
        if (linked) {
            fs::copy_file(GLYPHBOARD_PROGRAM, program());
        }
        fs::copy(GLYPHBOARD_SOURCE_RESOURCES, resources(), fs::copy_options::recursive);
        pack_ = readFile(GLYPHBOARD_ARTWORK_PACK);
        ASSERT_GT(pack_.size(), ArtworkPackFormat::kHeaderSize);
        writeFile(folder_ + "/type.gbs", "tapchar \u00AE\nprint field\n");
    }

    std::string program() const { return folder_ + "/bin/glyphboard"; }
    std::string resources() const { return folder_ + "/share/glyphboard/resources"; }
    std::string packPath() const { return resources() + "/Artwork.pack"; }

    // A headless run on a fresh store that types a key; what it printed on both streams and
    // its exit status. A program that hangs is ended after a minute.
    std::string run() const {
        fs::remove(folder_ + "/store.plist");
        return commandOutput("env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C timeout 60 '" +
                             program() + "' --headless --store '" + folder_ +
                             "/store.plist' --script '" + folder_ +
                             "/type.gbs' 2>&1; echo \"exit $?\"");
    }

    const TemporaryFolder temporary_{"ArtworkProgram"};
    const std::string folder_ = temporary_.path();
    std::string pack_;
};

const char* const kTyped = "field: \"\u00AE\"\nexit 0\n";

TEST_F(ArtworkProgramTest, ASoundPackIsUsedWithoutALine) {
    writeFile(packPath(), pack_);
    EXPECT_EQ(run(), kTyped);
}

TEST_F(ArtworkProgramTest, ADamagedPackIsToldInOneLineAndTheKeyboardStillTypes) {
    std::string flipped = pack_;
    flipped[flipped.size() / 2] ^= 0x04;
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"cut short", pack_.substr(0, pack_.size() / 3), "not the"},
        {"a bit turned over", flipped, "its checksum does not match its contents"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        writeFile(packPath(), item.bytes);
        const std::string output = run();
        const std::string start =
            "glyphboard: the artwork pack \"" + packPath() + "\" cannot be used (";
        EXPECT_EQ(output.rfind(start, 0), 0u) << output;
        EXPECT_NE(output.find(item.says), std::string::npos) << output;
        EXPECT_EQ(output.substr(output.find('\n') + 1), kTyped);
    }
}

TEST_F(ArtworkProgramTest, ANamedPipeForAPackHoldsNothingUp) {
    ASSERT_EQ(::mkfifo(packPath().c_str(), 0600), 0);
    const std::string output = run();
    EXPECT_EQ(output, "glyphboard: the artwork pack \"" + packPath() +
                          "\" cannot be used (it is not a regular file); the keys are drawn "
                          "without their pictures\n" +
                          kTyped);
}

}  // namespace
