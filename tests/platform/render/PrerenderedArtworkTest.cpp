#include "render/PrerenderedArtwork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "platform/render/ArtworkPackDamage.h"
#include "platform/render/ArtworkPackFiles.h"
#include "platform/render/PixelExpectations.h"
#include "render/ArtworkPackFormat.h"
#include "render/BitmapCanvas.h"
#include "render/ImageLoader.h"
#include "render/SvgImageSource.h"

namespace {

class PrerenderedArtworkTest : public ::testing::Test {
protected:
    // The image drawn over its own size on a canvas at a scale, as the keys' images are.
    static std::unique_ptr<BitmapCanvas> drawn(const ImageSource& image, int scale) {
        auto canvas = std::make_unique<BitmapCanvas>(image.size(), scale);
        canvas->context().drawImage(
            image, CGRectMake(0, 0, image.size().width, image.size().height), CGImageStyle{});
        return canvas;
    }
    static bool blank(const BitmapCanvas& canvas) {
        for (int y = 0; y < canvas.pixelHeight(); ++y) {
            for (int x = 0; x < canvas.pixelWidth(); ++x) {
                if (canvas.pixelAt(x, y).alpha != 0) {
                    return false;
                }
            }
        }
        return true;
    }

    const ArtworkPackFiles files;
    const ArtworkPackDamage damage{files.pack};
};

TEST_F(PrerenderedArtworkTest, DrawsTheRenderersOwnPixelsAtEachScale) {
    std::string error;
    const auto artwork = PrerenderedArtwork::parse(files.pack, error);
    ASSERT_TRUE(artwork) << error;
    EXPECT_EQ(artwork->imageCount(), 2u);
    const auto image =
        artwork->imageFor("Ring.svg", ArtworkPackFormat::digestOf(ArtworkPackFiles::kRing));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(24, 20));
    const auto vector = SvgImageSource::load(files.ringPath, error);
    ASSERT_TRUE(vector) << error;
    for (const int scale : {1, 2, 3, 4}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(LargestPixelDifference(*drawn(*image, scale), *drawn(*vector, scale)), 0);
    }
}

TEST_F(PrerenderedArtworkTest, StandsInOnlyForTheFileItWasMadeFrom) {
    std::string error;
    const auto artwork = PrerenderedArtwork::parse(files.pack, error);
    ASSERT_TRUE(artwork) << error;
    const std::string ring = ArtworkPackFiles::kRing;
    EXPECT_FALSE(artwork->imageFor("Ring.svg", ArtworkPackFormat::digestOf(ring + " ")));
    EXPECT_FALSE(artwork->imageFor("Other.svg", ArtworkPackFormat::digestOf(ring)));
}

// Damage that leaves the pack's structure whole (a bit turned over in a picture, pictures
// moved between images of one size) is found by the checksum, and so is any cut; the
// structure's own checks are reached with the checksum made to match, as a faulty writer
// would.
TEST_F(PrerenderedArtworkTest, RefusesADamagedPackWithOneLine) {
    namespace Format = ArtworkPackFormat;
    const std::string body = damage.body();
    const auto sealed = [](const std::string& damagedBody) { return Format::packOf(damagedBody); };
    const auto withBodyByte = [&](std::size_t at, char value) {
        std::string damaged = body;
        damaged[at] = value;
        return sealed(damaged);
    };
    const auto withCount = [&](std::uint32_t count) {
        std::string damaged = body;
        for (int i = 0; i < 4; ++i) {
            damaged[i] = static_cast<char>(count >> (8 * i));
        }
        return damaged;
    };
    const ArtworkPackDamage::Image& ring = damage.images()[0];
    const ArtworkPackDamage::Image& bar = damage.images()[1];
    const std::size_t ringScale = ring.pictures[0].scaleAt - Format::kHeaderSize;
    const std::size_t ringSecondScale = ring.pictures[1].scaleAt - Format::kHeaderSize;
    // The first image's entry and its pictures, once more after the second.
    const std::string twice =
        sealed(withCount(3) + body.substr(4) +
               body.substr(ring.at - Format::kHeaderSize, ring.end - ring.at));
    // One image whose name is 300 control characters, each escaped in six, and no size.
    std::string controlName = std::string("\x01\0\0\0\x2c\x01", 6) + std::string(300, '\x01') +
                              std::string(Format::kDigestSize + 9, '\0');
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "it is not an artwork pack"},
        {"a long name of control characters", sealed(controlName), "\\u0001\\u0001\"…"},
        {"another file", "GBSEARCH" + files.pack.substr(8), "it is not an artwork pack"},
        {"a pack of the first version", "GBARTPK1" + body,
         "it is an artwork pack of version 1, not 2"},
        {"cut in the header", damage.cutAt(20), "it ends early, at byte 12"},
        {"cut after the header", damage.cutAt(Format::kHeaderSize), "it has 0 bytes after"},
        {"cut in a name", damage.cutAt(ring.at + 5), "bytes after its header, not the"},
        {"cut in a picture", damage.cutAt(bar.pictures[2].pngAt + 30),
         "bytes after its header, not the"},
        {"one byte short", damage.cutAt(files.pack.size() - 1), "bytes after its header, not the"},
        {"a byte more", files.pack + "x", "bytes after its header, not the"},
        {"a bit turned over in a picture", damage.withBitFlipped(bar.pictures[3].pngAt + 40, 3),
         "its checksum does not match its contents"},
        {"a bit turned over in a name", damage.withBitFlipped(bar.at + 2, 5),
         "its checksum does not match its contents"},
        {"a bit turned over in the checksum", damage.withBitFlipped(20, 7),
         "its checksum does not match its contents"},
        {"garbage for a picture", damage.withGarbagePicture(0, 1),
         "its checksum does not match its contents"},
        {"pictures shifted by one image", damage.withPicturesShifted(),
         "its checksum does not match its contents"},
        {"no count", sealed(body.substr(0, 2)), "it ends early, at byte 44"},
        {"an image too many", sealed(withCount(3)), "it ends early"},
        {"a count beyond bounds", sealed(withCount(1u << 30)), "more than 4096"},
        {"bytes after the end", sealed(body + "x"), "it has bytes after its last image"},
        {"a picture of scale 0", withBodyByte(ringScale, 0), "a picture of scale 0"},
        {"a picture of scale 9", withBodyByte(ringScale, 9), "a picture of scale 9"},
        {"one scale twice", withBodyByte(ringSecondScale, 1), "a picture of scale 1 twice"},
        {"no pictures", withBodyByte(ringScale - 1, 0), "has no name, size or picture"},
        {"one image twice", twice, "it holds \"Ring.svg\" twice"},
        {"garbage for a picture, checksum matching",
         ArtworkPackDamage::resealed(damage.withGarbagePicture(1, 0)),
         "its image \"Bar.svg\" has a picture of scale 1 that is no PNG"},
        {"a picture claiming 12000 x 12000 pixels", damage.withClaimedSize(0, 1, 12000, 12000),
         "its image \"Ring.svg\" has a picture of scale 2 and 12000 x 12000 pixels, for 24 x "
         "20 points"},
        {"a picture two pixels wider than its points", damage.withClaimedSize(1, 3, 98, 80),
         "for 24 x 20 points"},
        {"too large", std::string(Format::kMaxPackBytes + 1, 'x'), "more than the 8388608"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        std::string error;
        EXPECT_FALSE(PrerenderedArtwork::parse(item.bytes, error));
        EXPECT_NE(error.find(item.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_LT(error.size(), 300u);
    }
}

TEST_F(PrerenderedArtworkTest, TakesPicturesRoundedUpToWholePixels) {
    // A picture of 24 x 20 points at scale 4 may be 97 x 81 pixels, rounded up from a size
    // that the pack keeps only to a thousandth of a point.
    std::string error;
    EXPECT_TRUE(PrerenderedArtwork::parse(damage.withClaimedSize(0, 3, 97, 81), error)) << error;
}

// Only decoding finds a picture whose data is damaged behind a sound header; it refuses the
// whole pack once, so that no image draws from it any more, and says so once.
TEST_F(PrerenderedArtworkTest, APictureThatDoesNotDecodeRefusesThePackOnce) {
    std::string damaged = files.pack;
    const ArtworkPackDamage::Picture& picture = damage.images()[0].pictures[1];
    // Past the signature and the header chunk: in the compressed pixels.
    for (std::size_t at = picture.pngAt + 40; at < picture.pngAt + picture.pngLength - 12; ++at) {
        damaged[at] = static_cast<char>(0xa5);
    }
    std::vector<std::string> refusals;
    std::string error;
    const auto artwork =
        PrerenderedArtwork::parse(ArtworkPackDamage::resealed(damaged), error,
                                  [&](const std::string& reason) { refusals.push_back(reason); });
    ASSERT_TRUE(artwork) << error;
    const auto ring =
        artwork->imageFor("Ring.svg", ArtworkPackFormat::digestOf(ArtworkPackFiles::kRing));
    const auto bar =
        artwork->imageFor("Bar.svg", ArtworkPackFormat::digestOf(ArtworkPackFiles::kBar));
    ASSERT_TRUE(ring && bar);
    EXPECT_FALSE(blank(*drawn(*ring, 1)));
    EXPECT_FALSE(blank(*drawn(*bar, 1)));
    EXPECT_TRUE(blank(*drawn(*ring, 2)));
    EXPECT_TRUE(artwork->refused());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "its picture of \"Ring.svg\" at scale 2 does not decode");
    // Every image of the pack, new or drawn before, at every scale, draws nothing now.
    EXPECT_TRUE(blank(*drawn(*bar, 3)));
    EXPECT_TRUE(blank(*drawn(*ring, 4)));
    EXPECT_FALSE(artwork->imageFor("Bar.svg", ArtworkPackFormat::digestOf(ArtworkPackFiles::kBar)));
    EXPECT_EQ(refusals.size(), 1u);
}

TEST_F(PrerenderedArtworkTest, TheLoaderDrawsArtworkFromThePack) {
    ImageLoader loader;
    loader.setArtworkPackPath(files.write("Artwork.pack", files.pack));
    std::string error;
    const auto image = loader.load(files.ringPath, error);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(loader.artworkPackOpened());
    EXPECT_TRUE(dynamic_cast<const PrerenderedImageSource*>(image.get()));
    // A file the pack was not made from is read by the SVG reader that the tests install.
    const auto changed =
        loader.load(files.write("Changed.svg", std::string(ArtworkPackFiles::kRing) + "\n"), error);
    ASSERT_TRUE(changed) << error;
    EXPECT_TRUE(dynamic_cast<const SvgImageSource*>(changed.get()));
}

TEST_F(PrerenderedArtworkTest, TheLoaderReadsTheFileWhenThePackIsDamaged) {
    ImageLoader loader;
    std::vector<std::string> problems;
    loader.setArtworkReport([&](ImageLoader::ArtworkProblem problem, const std::string& detail) {
        EXPECT_EQ(problem, ImageLoader::ArtworkProblem::PackRefused);
        problems.push_back(detail);
    });
    loader.setArtworkPackPath(files.write("Artwork.pack", damage.withBitFlipped(200)));
    std::string error;
    for (const std::string& path : {files.ringPath, files.barPath, files.ringPath}) {
        const auto image = loader.load(path, error);
        ASSERT_TRUE(image) << error;
        EXPECT_TRUE(dynamic_cast<const SvgImageSource*>(image.get()));
    }
    EXPECT_FALSE(loader.artworkPackOpened());
    EXPECT_EQ(problems, std::vector<std::string>{"its checksum does not match its contents"});
}

class PrerenderedArtworkFileTest : public PrerenderedArtworkTest {};

TEST_F(PrerenderedArtworkFileTest, ReadsAPackFromItsFile) {
    std::string error;
    const auto artwork = PrerenderedArtwork::open(files.write("Artwork.pack", files.pack), error);
    ASSERT_TRUE(artwork) << error;
    EXPECT_EQ(artwork->imageCount(), 2u);
}

TEST_F(PrerenderedArtworkFileTest, RefusesWhatIsNoRegularFileOrTooLarge) {
    const std::string large = files.folder.path() + "/Large.pack";
    {
        const int descriptor = ::open(large.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(descriptor, 0);
        // Sparse: the size is all that counts, as the file is refused before it is read.
        ASSERT_EQ(::ftruncate(descriptor, ArtworkPackFormat::kMaxPackBytes + 1), 0);
        ::close(descriptor);
    }
    const struct {
        const char* what;
        std::string path;
        const char* says;
    } cases[] = {
        {"missing", files.folder.path() + "/Missing.pack", "No such file or directory"},
        {"a folder", files.folder.path(), "it is not a regular file"},
        {"too large", large, "it has 8388609 bytes, more than the 8388608"},
        {"cut short", files.write("Cut.pack", damage.cutAt(100)), "not the"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        std::string error;
        EXPECT_FALSE(PrerenderedArtwork::open(item.path, error));
        EXPECT_NE(error.find(item.says), std::string::npos) << error;
    }
}

// A named pipe in the pack's place, with no writer, would hold a blocking open forever.
TEST_F(PrerenderedArtworkFileTest, RefusesANamedPipeWithoutWaitingForAWriter) {
    const std::string pipe = files.folder.path() + "/Artwork.pack";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string error;
    auto opening = std::async(std::launch::async,
                              [&] { return PrerenderedArtwork::open(pipe, error) != nullptr; });
    if (opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // A writer that comes and goes lets the blocked open return, so that the test ends.
        ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        opening.wait();
        FAIL() << "the open waited for a writer";
    }
    EXPECT_FALSE(opening.get());
    EXPECT_EQ(error, "it is not a regular file");
}

}  // namespace
