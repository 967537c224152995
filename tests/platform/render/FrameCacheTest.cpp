/*
 * Exercises FrameCache, which keeps one picture with the FrameCacheKey it was drawn for in a
 * sealed file. read answers Found only for an equal key, Stale for another key or an older layout,
 * Damaged with a one-line reason, and Missing when there is no file. write replaces the whole
 * file, leaving nothing else behind, and refuses pictures whose size does not match their pixels.
 * Damage tests write raw bytes into the cache's path and reseal them with CacheFile::sealOf, so
 * that checks past the checksum are reached.
 */
#include "render/FrameCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "TestFiles.h"
#include "app/ScopedEnvironment.h"
#include "foundation/CacheFile.h"

namespace {

FrameCacheKey sampleKey() {
    FrameCacheKey key;
    key.program = "1.0 1 2";
    key.pixelWidth = 3;
    key.pixelHeight = 2;
    key.scale = 2;
    key.appearance = 1;
    key.store = 7;
    key.fonts = 8;
    key.settings = 9;
    return key;
}

// Three by two pixels at four bytes each give 24 bytes. The values index * 7 run from 0 to 161, so
// they fit a byte without wrapping.
FrameCache::Picture samplePicture() {
    FrameCache::Picture picture;
    picture.width = 3;
    picture.height = 2;
    for (int index = 0; index < 3 * 2 * 4; ++index) {
        picture.pixels.push_back(static_cast<std::uint8_t>(index * 7));
    }
    return picture;
}

class FrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.empty()); }

    // temporary_ is declared before folder_, so the folder exists before its path is copied.
    const TemporaryFolder temporary_{"FrameCacheTest"};
    const std::string folder_ = temporary_.path();
};

TEST_F(FrameCacheTest, GivesBackThePictureForTheSameKey) {
    // The nested folder does not exist yet, so write has to create it.
    const FrameCache cache(folder_ + "/nested/last-frame");
    std::string error;
    ASSERT_TRUE(cache.write(sampleKey(), samplePicture(), error)) << error;
    const FrameCache::Reading reading = cache.read(sampleKey());
    ASSERT_EQ(reading.outcome, FrameCache::Outcome::Found);
    EXPECT_EQ(reading.picture.width, 3);
    EXPECT_EQ(reading.picture.height, 2);
    EXPECT_EQ(reading.picture.pixels, samplePicture().pixels);
    // Nothing but the file itself is left behind by the write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ + "/nested"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(FrameCacheTest, FindsThePictureForAKeyWhoseProgramHoldsANewline) {
    FrameCacheKey key = sampleKey();
    // The key file turns the newline into a space, yet reading with the same key must still find
    // the picture.
    key.program = "1.0\n2";
    const FrameCache cache(folder_ + "/last-frame");
    std::string error;
    ASSERT_TRUE(cache.write(key, samplePicture(), error)) << error;
    EXPECT_EQ(cache.read(key).outcome, FrameCache::Outcome::Found);
}

TEST_F(FrameCacheTest, TellsTheKeyOfTheKeptPictureFromTheFilesHead) {
    const FrameCache cache(folder_ + "/last-frame");
    // With no file yet there is no stored key.
    EXPECT_FALSE(cache.storedKey());
    std::string error;
    ASSERT_TRUE(cache.write(sampleKey(), samplePicture(), error)) << error;
    EXPECT_EQ(cache.storedKey(), sampleKey());
    const std::string whole = FrameCache::encode(sampleKey(), samplePicture());
    // One case replaces the first six bytes of the magic, and the other cuts the file at 30 bytes,
    // inside the key. Neither yields a key.
    for (const std::string& damaged : {"GIF89a" + whole.substr(6), whole.substr(0, 30)}) {
        std::ofstream(cache.path(), std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_FALSE(cache.storedKey());
    }
}

TEST_F(FrameCacheTest, FindsNothingWithoutAFile) {
    EXPECT_EQ(FrameCache(folder_ + "/none").read(sampleKey()).outcome,
              FrameCache::Outcome::Missing);
    // An empty path, as defaultPath gives when no home is known, reads as Missing rather than
    // Damaged.
    EXPECT_EQ(FrameCache("").read(sampleKey()).outcome, FrameCache::Outcome::Missing);
}

TEST_F(FrameCacheTest, RefusesAPictureDrawnForAnyOtherKey) {
    const struct {
        const char* field;
        std::function<void(FrameCacheKey&)> change;
    } cases[] = {
        {"program", [](FrameCacheKey& k) { k.program = "1.1 1 2"; }},
        {"width", [](FrameCacheKey& k) { k.pixelWidth = 4; }},
        {"height", [](FrameCacheKey& k) { k.pixelHeight = 3; }},
        {"scale", [](FrameCacheKey& k) { k.scale = 1; }},
        {"appearance", [](FrameCacheKey& k) { k.appearance = 2; }},
        {"store", [](FrameCacheKey& k) { k.store = 70; }},
        {"fonts", [](FrameCacheKey& k) { k.fonts = 80; }},
        {"settings", [](FrameCacheKey& k) { k.settings = 90; }},
    };
    const FrameCache cache(folder_ + "/last-frame");
    std::string error;
    ASSERT_TRUE(cache.write(sampleKey(), samplePicture(), error)) << error;
    // Every changed key finds the picture Stale, with neither pixels nor a damage reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        FrameCacheKey asked = sampleKey();
        c.change(asked);
        const FrameCache::Reading reading = cache.read(asked);
        EXPECT_EQ(reading.outcome, FrameCache::Outcome::Stale);
        EXPECT_TRUE(reading.picture.pixels.empty());
        EXPECT_TRUE(reading.damage.empty());
    }
}

// The file's bytes with a seal made anew for them, as a file that passes the checksum.
std::string resealed(const std::string& body) {
    return body + CacheFile::sealOf({body});
}

// A flipped bit anywhere fails the checksum; a file whose checksum holds is still read as
// what it may be, anything.
TEST_F(FrameCacheTest, RefusesADamagedFileWithAReason) {
    // The body is the encoded file without its trailing seal of kSealSize bytes.
    const std::string whole = FrameCache::encode(sampleKey(), samplePicture());
    const std::string body = whole.substr(0, whole.size() - CacheFile::kSealSize);
    // The pixels: 24 bytes, after the width and the height.
    std::string otherSize = body;
    // The byte eight before the 24 pixel bytes lies in the width and height. Changing it makes the
    // claimed size disagree with the pixel count.
    otherSize[otherSize.size() - 24 - 8] = 4;
    std::string hugeSize = body;
    // 0x7f in this byte of the width and height makes the claimed size far too large.
    hugeSize[hugeSize.size() - 24 - 5] = '\x7f';
    std::string flippedPixel = whole;
    // Five bytes before the seal lie within the pixels. The seal is not renewed, so the checksum
    // catches the flip.
    flippedPixel[whole.size() - CacheFile::kSealSize - 5] ^= 0x10;
    std::string flippedKey = whole;
    // Byte 25 lies in the key. This file is also left unsealed.
    flippedKey[25] ^= 0x01;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another magic", "GIF89a" + whole.substr(6)},
        {"cut in the magic", whole.substr(0, 5)},
        {"a flipped bit in a pixel", flippedPixel},
        {"a flipped bit in the key", flippedKey},
        {"cut in the key", resealed(body.substr(0, 30))},
        {"cut in the size", resealed(body.substr(0, body.size() - 24 - 3))},
        {"cut in the pixels", resealed(body.substr(0, body.size() - 1))},
        {"more than its pixels", resealed(body + "x")},
        {"a size that does not match the pixels", resealed(otherSize)},
        {"a size out of bounds", resealed(hugeSize)},
    };
    const std::string path = folder_ + "/last-frame";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        // A fresh FrameCache for each case, so nothing read before can carry over.
        const FrameCache::Reading reading = FrameCache(path).read(sampleKey());
        EXPECT_EQ(reading.outcome, FrameCache::Outcome::Damaged);
        EXPECT_FALSE(reading.damage.empty());
        // The reason must fit on one line.
        EXPECT_EQ(reading.damage.find('\n'), std::string::npos);
        EXPECT_TRUE(reading.picture.pixels.empty());
    }
}

// A picture an earlier build kept, in the layout without a seal, is drawn again quietly.
TEST_F(FrameCacheTest, APictureOfTheFormerLayoutIsStale) {
    const std::string path = folder_ + "/last-frame";
    // The old layout has no seal, yet it reads as Stale, not Damaged, so the frame is simply drawn
    // again.
    writeFile(path, "glyphboard frame 1\n" + std::string(40, '\x01'));
    EXPECT_EQ(FrameCache(path).read(sampleKey()).outcome, FrameCache::Outcome::Stale);
}

TEST_F(FrameCacheTest, RefusesAFolderInItsPlace) {
    std::filesystem::create_directory(folder_ + "/last-frame");
    EXPECT_EQ(FrameCache(folder_ + "/last-frame").read(sampleKey()).outcome,
              FrameCache::Outcome::Damaged);
}

TEST_F(FrameCacheTest, WritesNoPictureWhoseSizeDoesNotMatchItsPixels) {
    FrameCache::Picture picture = samplePicture();
    // 23 bytes for 3 x 2 pixels, one short of the 24 needed.
    picture.pixels.pop_back();
    std::string error;
    EXPECT_FALSE(FrameCache(folder_ + "/last-frame").write(sampleKey(), picture, error));
    EXPECT_FALSE(error.empty());
    // A refused write must not create the file.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/last-frame"));
}

TEST_F(FrameCacheTest, ReplacesTheOldFileWhole) {
    const FrameCache cache(folder_ + "/last-frame");
    std::string error;
    ASSERT_TRUE(cache.write(sampleKey(), samplePicture(), error));
    FrameCacheKey next = sampleKey();
    next.store = 99;
    ASSERT_TRUE(cache.write(next, samplePicture(), error));
    // The file holds exactly the new encoding, with no trace of the earlier one.
    EXPECT_EQ(readFile(cache.path()), FrameCache::encode(next, samplePicture()));
    EXPECT_EQ(cache.read(sampleKey()).outcome, FrameCache::Outcome::Stale);
    EXPECT_EQ(cache.read(next).outcome, FrameCache::Outcome::Found);
}

TEST(FrameCache, LivesInTheCacheFolder) {
    const struct {
        const char* cacheHome;
        const char* home;
        const char* path;
    } cases[] = {
        {"/c", "/h", "/c/glyphboard/last-frame"},
        {nullptr, "/h", "/h/.cache/glyphboard/last-frame"},
        {"relative", "/h", "/h/.cache/glyphboard/last-frame"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ScopedEnvironment environment(
            {{"XDG_CACHE_HOME", c.cacheHome ? c.cacheHome : ""}, {"HOME", c.home ? c.home : ""}});
        EXPECT_EQ(FrameCache::defaultPath(), c.path);
    }
}

}  // namespace
