/*
 * Tests that ImageLoader parses each file once and hands back the same image while the file is
 * unchanged. It reads the file again after a change and drops its cached entry when the new
 * contents fail to load. Each test writes SVG files into its own temporary folder.
 */
#include "render/ImageLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string svg(int width, int height) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) +
           "' height='" + std::to_string(height) + "'/>";
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / "ImageLoaderTest-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed. A
        // null result means no folder was made.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const std::string& contents) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::string folder;
    ImageLoader loader;
};

TEST_F(ImageLoaderTest, ParsesAFileOnce) {
    const std::string path = write("a.svg", svg(10, 20));
    std::string error;
    const auto first = loader.load(path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->size(), CGSizeMake(10, 20));
    // The second load returns the very same image object, not a new parse.
    EXPECT_EQ(loader.load(path, error), first);
    EXPECT_EQ(loader.cachedSourceCount(), 1u);
}

TEST_F(ImageLoaderTest, ReadsAChangedFileAgain) {
    const std::string path = write("a.svg", svg(10, 20));
    std::string error;
    const auto first = loader.load(path, error);
    // "30" and "10" have the same length, so the file size stays the same. Moving the modification
    // time two seconds ahead makes the change visible even within the same second.
    write("a.svg", svg(30, 20));
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    const auto second = loader.load(path, error);
    ASSERT_TRUE(second) << error;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->size(), CGSizeMake(30, 20));
}

TEST_F(ImageLoaderTest, ForgetsAFileThatBecameUnreadable) {
    const std::string path = write("a.svg", svg(10, 20));
    std::string error;
    ASSERT_TRUE(loader.load(path, error));
    // The new contents are longer, so the change is visible from the size alone, without touching
    // the time.
    write("a.svg", "garbage, and longer than before");
    EXPECT_EQ(loader.load(path, error), nullptr);
    EXPECT_FALSE(error.empty());
    // The failed reload removes the old entry instead of keeping the stale image.
    EXPECT_EQ(loader.cachedSourceCount(), 0u);
}

}  // namespace
