#include "render/PrerenderedArtwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/render/PixelExpectations.h"
#include "render/ArtworkPackFormat.h"
#include "render/ArtworkPackWriter.h"
#include "render/BitmapCanvas.h"
#include "render/ImageLoader.h"
#include "render/SvgImageSource.h"

namespace fs = std::filesystem;

namespace {

// A ring with a soft edge, so that a picture at the wrong scale or place shows.
const std::string kRing =
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='20' viewBox='0 0 24 20'>"
    "<circle cx='12' cy='10' r='7' fill='none' stroke='#000' stroke-width='2'/></svg>";

class PrerenderedArtworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / "PrerenderedArtworkTest-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        ringPath = write("Ring.svg", kRing);
        ArtworkPackWriter writer;
        std::string error;
        ASSERT_TRUE(writer.add(ringPath, error)) << error;
        pack = writer.bytes();
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const std::string& contents) const {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
        return path;
    }

    // The image drawn over its own size on a canvas at a scale, as the keys' images are.
    static std::unique_ptr<BitmapCanvas> drawn(const ImageSource& image, int scale) {
        auto canvas = std::make_unique<BitmapCanvas>(image.size(), scale);
        canvas->context().drawImage(
            image, CGRectMake(0, 0, image.size().width, image.size().height), CGImageStyle{});
        return canvas;
    }

    std::string folder;
    std::string ringPath;
    std::string pack;
};

TEST_F(PrerenderedArtworkTest, DrawsTheRenderersOwnPixelsAtEachScale) {
    std::string error;
    const auto artwork = PrerenderedArtwork::parse(pack, error);
    ASSERT_TRUE(artwork) << error;
    EXPECT_EQ(artwork->imageCount(), 1u);
    const auto image = artwork->imageFor("Ring.svg", ArtworkPackFormat::digestOf(kRing));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(24, 20));
    const auto vector = SvgImageSource::load(ringPath, error);
    ASSERT_TRUE(vector) << error;
    for (const int scale : {1, 2, 3, 4}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(LargestPixelDifference(*drawn(*image, scale), *drawn(*vector, scale)), 0);
    }
}

TEST_F(PrerenderedArtworkTest, StandsInOnlyForTheFileItWasMadeFrom) {
    std::string error;
    const auto artwork = PrerenderedArtwork::parse(pack, error);
    ASSERT_TRUE(artwork) << error;
    EXPECT_FALSE(artwork->imageFor("Ring.svg", ArtworkPackFormat::digestOf(kRing + " ")));
    EXPECT_FALSE(artwork->imageFor("Other.svg", ArtworkPackFormat::digestOf(kRing)));
}

TEST_F(PrerenderedArtworkTest, RefusesADamagedPackWithOneLine) {
    const std::size_t header = ArtworkPackFormat::kMagic.size() + 4;
    const std::size_t nameLength = 2 + std::strlen("Ring.svg");
    // The first picture's scale byte: after the name, the digest, the size and the count.
    const std::size_t firstScale = header + nameLength + 32 + 8 + 1;
    const auto withByte = [&](std::size_t at, char value) {
        std::string damaged = pack;
        damaged[at] = value;
        return damaged;
    };
    const auto withCount = [&](std::uint32_t count) {
        std::string damaged = pack;
        for (int i = 0; i < 4; ++i) {
            damaged[ArtworkPackFormat::kMagic.size() + i] = static_cast<char>(count >> (8 * i));
        }
        return damaged;
    };
    std::string twice = withCount(2);
    twice += pack.substr(header);
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not an artwork pack"},
        {"another file", "GBARTPK2" + pack.substr(8), "not an artwork pack"},
        {"no count", pack.substr(0, 10), "ends early"},
        {"cut in a name", pack.substr(0, header + 4), "ends early"},
        {"cut in a picture", pack.substr(0, pack.size() - 10), "ends early"},
        {"an image too many", withCount(2), "ends early"},
        {"a count beyond bounds", withCount(1u << 30), "more than"},
        {"bytes after the end", pack + "x", "bytes after its last image"},
        {"a picture of scale 0", withByte(firstScale, 0), "scale 0"},
        {"no pictures", withByte(firstScale - 1, 0), "no name, size or picture"},
        {"one image twice", twice, "twice"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        std::string error;
        EXPECT_FALSE(PrerenderedArtwork::parse(item.bytes, error));
        EXPECT_NE(error.find(item.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(PrerenderedArtworkTest, NamesTheFileItCannotOpen) {
    std::string error;
    EXPECT_FALSE(PrerenderedArtwork::open(folder + "/missing\n.pack", error));
    EXPECT_NE(error.find("missing\\n.pack"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    write("Damaged.pack", pack.substr(0, 20));
    EXPECT_FALSE(PrerenderedArtwork::open(folder + "/Damaged.pack", error));
    EXPECT_NE(error.find("Damaged.pack"), std::string::npos) << error;
    EXPECT_NE(error.find("ends early"), std::string::npos) << error;
}

TEST_F(PrerenderedArtworkTest, TheLoaderDrawsArtworkFromThePack) {
    ImageLoader loader;
    loader.setArtworkPackPath(write("Artwork.pack", pack));
    std::string error;
    const auto image = loader.load(ringPath, error);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(loader.artworkPackOpened());
    EXPECT_TRUE(dynamic_cast<const PrerenderedImageSource*>(image.get()));
    // A file the pack was not made from is read by the SVG reader that the tests install.
    const auto changed = loader.load(write("Changed.svg", kRing + "\n"), error);
    ASSERT_TRUE(changed) << error;
    EXPECT_TRUE(dynamic_cast<const SvgImageSource*>(changed.get()));
}

TEST_F(PrerenderedArtworkTest, TheLoaderReadsTheFileWhenThePackIsDamaged) {
    ImageLoader loader;
    loader.setArtworkPackPath(write("Artwork.pack", pack.substr(0, pack.size() / 2)));
    std::string error;
    const auto image = loader.load(ringPath, error);
    ASSERT_TRUE(image) << error;
    EXPECT_FALSE(loader.artworkPackOpened());
    EXPECT_TRUE(dynamic_cast<const SvgImageSource*>(image.get()));
}

}  // namespace
