// The program on a store it cannot read: it runs in memory, leaves the file as it is, and
// a headless run says so by its exit status.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kProgram = GLYPHBOARD_PROGRAM;
// A headless run whose store could not be saved.
constexpr int kStoreNotSaved = 4;

class StoreLeftAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "StoreLeftAlone-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::ofstream(folder_ + "/script.gbs") << "hold 100 100 0.8\nwait 1\n";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Runs the script headless on the store; gives the exit status and fills told with
    // what the program wrote on stderr.
    int run(const std::string& store, std::string& told) {
        const std::string command = kProgram + " --headless --store '" + store + "' --script '" +
                                    folder_ + "/script.gbs' >/dev/null 2>'" + folder_ +
                                    "/stderr.txt'";
        const int status = std::system(command.c_str());
        std::ifstream stream(folder_ + "/stderr.txt");
        std::ostringstream text;
        text << stream.rdbuf();
        told = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::size_t entries() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) {
            ++count;
        }
        return count;
    }

    std::string folder_;
};

}  // namespace

TEST_F(StoreLeftAloneTest, AStoreWhoseLinksGoRoundIsLeftAsItIsAndTheRunExitsFour) {
    // Opening it fails (ELOOP) for root too, as an unreadable file fails for anyone else.
    fs::create_symlink("b", folder_ + "/a");
    fs::create_symlink("a", folder_ + "/b");
    fs::create_symlink("a", folder_ + "/defaults.plist");
    const std::size_t before = entries();
    std::string told;
    EXPECT_EQ(run(folder_ + "/defaults.plist", told), kStoreNotSaved);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("left as it is"), std::string::npos) << told;
    // One entry more: the script's stderr.
    EXPECT_EQ(entries(), before + 1);
    EXPECT_EQ(fs::read_symlink(folder_ + "/defaults.plist"), "a");
}

TEST_F(StoreLeftAloneTest, AStoreWithoutReadPermissionIsLeftAsItIsAndTheRunExitsFour) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not stop root; the store's own tests make the "
                        "open fail through FaultyFileOperations";
    }
    const std::string store = folder_ + "/defaults.plist";
    std::ofstream(store) << "<plist><dict/></plist>";
    fs::permissions(store, fs::perms::none);
    std::string told;
    EXPECT_EQ(run(store, told), kStoreNotSaved);
    EXPECT_NE(told.find("left as it is"), std::string::npos) << told;
    fs::permissions(store, fs::perms::owner_read);
    std::ifstream stream(store);
    std::ostringstream text;
    text << stream.rdbuf();
    EXPECT_EQ(text.str(), "<plist><dict/></plist>");
}
