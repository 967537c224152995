/*
 * Checks how the program's artwork installer makes an image loader draw from a prerendered pack. A
 * sound pack gives prerendered images and writes nothing. A damaged or unusable pack is refused in
 * one line, and every image comes out blank at its own size. A file the pack was not made from is
 * drawn blank with a line of its own. A picture that fails to decode when drawn refuses the pack
 * for all later loads.
 */
#include "program/startup/ProgramArtwork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <sstream>

#include "platform/render/ArtworkPackDamage.h"
#include "platform/render/ArtworkPackFiles.h"
#include "render/BitmapCanvas.h"
#include "render/BlankArtwork.h"
#include "render/PrerenderedImageSource.h"
#include "render/SvgReader.h"

namespace {

// The program's loader as it runs in the program: without the SVG reader that the test
// binary installs for every other test.
class ProgramArtworkTest : public ::testing::Test {
protected:
    // The reader is removed before each test and put back after it, so the binary's other tests
    // still read SVG.
    void SetUp() override { ImageLoader::installSvgReader(nullptr); }
    void TearDown() override { installSvgReader(); }

    // Loads each file with a fresh loader given the pack at the path as the program gives
    // it; what each gave, and the lines told.
    std::vector<std::shared_ptr<const ImageSource>> loadAll(const std::string& packPath,
                                                            const std::vector<std::string>& paths) {
        ImageLoader loader;
        // problems belongs to the fixture, so lines from every load in a test gather in one stream
        // until a case clears it.
        ProgramArtwork::install(loader, packPath, problems);
        std::vector<std::shared_ptr<const ImageSource>> images;
        for (const std::string& path : paths) {
            std::string error;
            // A null image is still pushed after the failure is reported, so each result keeps the
            // index of its path.
            images.push_back(loader.load(path, error));
            EXPECT_TRUE(images.back()) << path << ": " << error;
        }
        return images;
    }

    const ArtworkPackFiles files;
    const ArtworkPackDamage damage{files.pack};
    std::ostringstream problems;
};

TEST_F(ProgramArtworkTest, DrawsFromASoundPackAndSaysNothing) {
    const auto images =
        loadAll(files.write("Artwork.pack", files.pack), {files.ringPath, files.barPath});
    for (const auto& image : images) {
        EXPECT_TRUE(dynamic_cast<const PrerenderedImageSource*>(image.get()));
    }
    EXPECT_EQ(problems.str(), "");
}

// However a pack is damaged, it is refused whole in one line and every piece of artwork is
// drawn blank at its own size, so that the keyboard's views load.
TEST_F(ProgramArtworkTest, RefusesADamagedPackInOneLineAndDrawsTheArtworkBlank) {
    // The pack holds nothing for this file, so its blank size is the 18 x 16 its svg element
    // states.
    const std::string other = files.write("Other.svg", "<svg width='18' height='16'/>");
    const std::string pipe = files.folder.path() + "/Pipe.pack";
    // A FIFO at a pack path; the case expects it refused as not a regular file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string large = files.folder.path() + "/Large.pack";
    ::close(::open(large.c_str(), O_WRONLY | O_CREAT, 0600));
    // Extended to 16 MiB without writing data, for the too large case.
    ASSERT_EQ(::truncate(large.c_str(), 16 * 1024 * 1024), 0);
    // Bar's image, whose byte offsets place a cut and a flipped bit inside its pictures.
    const ArtworkPackDamage::Image& bar = damage.images()[1];
    const struct {
        const char* what;
        std::string path;
        const char* says;
    } cases[] = {
        {"cut in its header", files.write("A.pack", damage.cutAt(30)), "it ends early"},
        {"cut in an image", files.write("B.pack", damage.cutAt(bar.at + 3)), "not the"},
        {"cut in the last picture", files.write("C.pack", damage.cutAt(files.pack.size() - 9)),
         "not the"},
        {"a bit turned over", files.write("D.pack", damage.withBitFlipped(bar.end - 20)),
         "its checksum does not match"},
        {"garbage for a picture", files.write("E.pack", damage.withGarbagePicture(0, 2)),
         "its checksum does not match"},
        {"pictures shifted by one image", files.write("F.pack", damage.withPicturesShifted()),
         "its checksum does not match"},
        {"a picture claiming 12000 x 12000 pixels",
         files.write("G.pack", damage.withClaimedSize(0, 1, 12000, 12000)), "12000 x 12000 pixels"},
        {"of the first version", files.write("H.pack", "GBARTPK1" + damage.body()), "of version 1"},
        {"a named pipe", pipe, "it is not a regular file"},
        {"too large", large, "more than the"},
        {"missing", files.folder.path() + "/Missing.pack", "No such file"},
    };
    // The stream is cleared for each case, so the one-line check sees only this case's output.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        problems.str("");
        const auto images =
            loadAll(item.path, {files.ringPath, files.barPath, other, files.ringPath});
        ASSERT_EQ(images.size(), 4u);
        // Expected sizes in load order: ring, bar, other, ring.
        const CGSize sizes[] = {{24, 20}, {24, 20}, {18, 16}, {24, 20}};
        for (std::size_t index = 0; index < images.size(); ++index) {
            const auto* blank = dynamic_cast<const BlankArtwork*>(images[index].get());
            EXPECT_TRUE(blank) << "image " << index;
            EXPECT_EQ(blank ? blank->size() : CGSizeZero, sizes[index]) << "image " << index;
        }
        const std::string line = problems.str();
        EXPECT_EQ(
            line.rfind("glyphboard: the artwork pack \"" + item.path + "\" cannot be used (", 0),
            0u)
            << line;
        EXPECT_NE(line.find(item.says), std::string::npos) << line;
        EXPECT_NE(line.find("); the keys are drawn without their pictures\n"), std::string::npos)
            << line;
        // The only newline is the last character, so the refusal is told once however many images
        // were loaded.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    }
}

TEST_F(ProgramArtworkTest, DrawsAFileThePackWasNotMadeFromBlankInOneLine) {
    // Ring's text with one newline added, saved under a name holding a newline; the expected line
    // shows that name escaped as \n.
    const std::string changed =
        files.write("Changed\n.svg", std::string(ArtworkPackFiles::kRing) + "\n");
    const std::string other = files.write("Other.svg", "<svg width='18' height='16'/>");
    const auto images =
        loadAll(files.write("Artwork.pack", files.pack), {changed, files.ringPath, other});
    EXPECT_TRUE(dynamic_cast<const BlankArtwork*>(images[0].get()));
    EXPECT_TRUE(dynamic_cast<const PrerenderedImageSource*>(images[1].get()));
    // Other is blank too, yet the expected output holds a line only for the changed file.
    EXPECT_TRUE(dynamic_cast<const BlankArtwork*>(images[2].get()));
    EXPECT_EQ(problems.str(), "glyphboard: the artwork pack \"" + files.folder.path() +
                                  "/Artwork.pack\" was not made from \"Changed\\n.svg\"; it is "
                                  "drawn blank\n");
}

TEST_F(ProgramArtworkTest, APictureThatDoesNotDecodeIsToldInOneLine) {
    std::string damaged = files.pack;
    const ArtworkPackDamage::Picture& picture = damage.images()[1].pictures[0];
    // Flips one bit 20 bytes before the end of Bar's first PNG. The pack is resealed after the
    // flip, because the expected line tells a failed decode, not a checksum mismatch.
    damaged[picture.pngAt + picture.pngLength - 20] ^= 0x10;
    ImageLoader loader;
    const std::string path = files.write("Artwork.pack", ArtworkPackDamage::resealed(damaged));
    ProgramArtwork::install(loader, path, problems);
    std::string error;
    const auto bar = loader.load(files.barPath, error);
    ASSERT_TRUE(bar) << error;
    // Bar is drawn at both scales, but the expected output names scale 1 once.
    for (const int scale : {1, 2}) {
        BitmapCanvas canvas(bar->size(), scale);
        canvas.context().drawImage(*bar, CGRectMake(0, 0, 24, 20), CGImageStyle{});
    }
    // Refused, the pack draws nothing more: artwork loaded now is blank.
    EXPECT_TRUE(dynamic_cast<const BlankArtwork*>(loader.load(files.ringPath, error).get()));
    EXPECT_EQ(problems.str(), "glyphboard: the artwork pack \"" + path +
                                  "\" cannot be used (its picture of \"Bar.svg\" at scale 1 does "
                                  "not decode); the keys are drawn without their pictures\n");
}

}  // namespace
