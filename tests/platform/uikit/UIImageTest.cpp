/*
 * Tests image loading. Named images come from the main bundle's resource path through a cache,
 * files are read by their content, and variants share one source. The fixture points the bundle at
 * the source resources, clears the cache, sends NSLog into log and makes a temporary folder;
 * TearDown undoes each of these. Tests that read the log clear it before each case, so a message
 * from an earlier case cannot match.
 */
#include "uikit/UIImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/NSBundle.h"
#include "foundation/NSLog.h"
#include "render/BitmapCanvas.h"
#include "uikit/UIColor.h"

namespace fs = std::filesystem;

namespace {

class UIImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is cleared after the bundle is set, so an image cached by an earlier test
        // cannot answer for another bundle.
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        UIImage::clearNamedImageCache();
        // The previous sink is kept so that TearDown can put it back. Each logged line is appended
        // with a newline.
        previousSink_ = NSLogSetSink([this](const std::string& line) { log += line + "\n"; });
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern is built into the string
        // and its writable data is passed.
        folder = fs::temp_directory_path() / "UIImageTest-XXXXXX";
        // A null result means no folder was made, and the test stops before it writes anywhere.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    }
    void TearDown() override {
        NSLogSetSink(previousSink_);
        fs::remove_all(folder);
        // Setting the path and clearing the cache again undoes NamedImagesFollowTheBundle, which
        // points the bundle at the temporary folder.
        NSBundle::setMainBundleResourcePath(GLYPHBOARD_SOURCE_RESOURCES);
        UIImage::clearNamedImageCache();
    }

    std::string writeFile(const std::string& name, const std::string& contents) {
        const std::string path = folder + "/" + name;
        // The unnamed stream closes at the end of this statement, so the file is complete when its
        // path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    std::string log;
    std::string folder;

private:
    NSLogSink previousSink_;
};

TEST_F(UIImageTest, NamedImagesComeFromTheBundleOnce) {
    const auto star = UIImage::imageNamed("Star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->name(), "Star");
    EXPECT_EQ(star->size(), CGSizeMake(24, 24));
    EXPECT_EQ(star->scale(), 1);
    EXPECT_EQ(star->renderingMode(), UIImageRenderingModeAutomatic);
    // The same name gives the same shared object, which shows the cache answered the second call.
    EXPECT_EQ(UIImage::imageNamed("Star"), star);
    const auto withExtension = UIImage::imageNamed("Star.svg");
    ASSERT_TRUE(withExtension);
    // With the extension written out, the name still reaches the same loaded source, as comparing
    // the source addresses shows.
    EXPECT_EQ(&withExtension->source(), &star->source());
}

TEST_F(UIImageTest, MissingNamesGiveNoImageAndSaySo) {
    for (const char* name :
         {"NoSuchImage", "", "../images/Star", "README", "README.md", "Star.png"}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(UIImage::imageNamed(name), nullptr);
        EXPECT_NE(log.find("No image named"), std::string::npos) << log;
    }
}

TEST_F(UIImageTest, KeyBackgroundsComeWithTheirCapInsets) {
    for (const char* name :
         {"WhiteButton", "WhiteButtonDark", "GrayButton", "GrayButtonDark", "ButtonBack",
          "ButtonBackSelected", "ButtonBackDark", "ButtonBackSelectedDark"}) {
        SCOPED_TRACE(name);
        const auto image = UIImage::imageNamed(name);
        ASSERT_TRUE(image);
        // Each of these key backgrounds is 40 by 40 with 8-point insets on every side; Globe shows
        // that other images get zero insets.
        EXPECT_EQ(image->capInsets(), UIEdgeInsetsMake(8, 8, 8, 8));
        EXPECT_EQ(image->size(), CGSizeMake(40, 40));
    }
    EXPECT_EQ(UIImage::imageNamed("Globe")->capInsets(), UIEdgeInsetsZero);
}

TEST_F(UIImageTest, VariantsKeepTheImageAndChangeOneThing) {
    const auto key = UIImage::imageNamed("WhiteButton");
    // Variants are new objects. The original keeps Automatic mode, while the copy has the new mode
    // with the same name, insets and source.
    const auto templated = key->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(templated->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(templated->capInsets(), key->capInsets());
    EXPECT_EQ(templated->name(), "WhiteButton");
    EXPECT_EQ(&templated->source(), &key->source());
    EXPECT_EQ(key->renderingMode(), UIImageRenderingModeAutomatic);

    const auto resized = templated->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_EQ(resized->capInsets(), UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_EQ(resized->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    // Giving a variant new insets leaves the image it came from unchanged.
    EXPECT_EQ(templated->capInsets(), UIEdgeInsetsMake(8, 8, 8, 8));
}

TEST_F(UIImageTest, ReadsPNGAndSVGFilesByContent) {
    BitmapCanvas canvas(CGSizeMake(6, 4), 1);
    const CGColor red = UIColor::redColor()->cgColor();
    canvas.clear(&red);
    // The .data extension shows that the reader goes by the bytes and not by the file name.
    const std::string png = folder + "/picture.data";
    ASSERT_TRUE(canvas.writePNG(png));
    const auto bitmap = UIImage::imageWithContentsOfFile(png);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->size(), CGSizeMake(6, 4));
    // An image read from a file has no name, unlike one from imageNamed.
    EXPECT_TRUE(bitmap->name().empty());

    const auto vector = UIImage::imageWithContentsOfFile(
        writeFile("shape.svg",
                  "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='10'><rect width='30' "
                  "height='10'/></svg>"));
    ASSERT_TRUE(vector);
    // An SVG takes its size from its width and height attributes.
    EXPECT_EQ(vector->size(), CGSizeMake(30, 10));
}

TEST_F(UIImageTest, UnreadableFilesGiveNoImageAndSayWhy) {
    // A missing file, plain text, unfinished XML, a truncated PNG, an SVG without a size and a
    // folder each fail with the path in the message.
    const std::string cases[] = {
        folder + "/missing.svg",
        writeFile("text.svg", "just some text"),
        writeFile("broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect"),
        writeFile("truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
        writeFile("sizeless.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"),
        folder,
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        log.clear();
        EXPECT_EQ(UIImage::imageWithContentsOfFile(path), nullptr);
        EXPECT_NE(log.find("Cannot read the image " + path), std::string::npos) << log;
    }
}

TEST_F(UIImageTest, NamedImagesFollowTheBundle) {
    // A bundle of its own, with a PNG image and cap insets for it.
    BitmapCanvas canvas(CGSizeMake(12, 12), 1);
    ASSERT_TRUE(canvas.writePNG(folder + "/Tile.png"));
    // The plist maps the image name to four integers, which become the insets 1, 2, 3, 4 checked
    // below.
    writeFile("CapInsets.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>Tile</key><array><integer>1</integer><integer>2</integer>"
              "<integer>3</integer><integer>4</integer></array></dict></plist>");
    NSBundle::setMainBundleResourcePath(folder);
    UIImage::clearNamedImageCache();
    const auto tile = UIImage::imageNamed("Tile");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->capInsets(), UIEdgeInsetsMake(1, 2, 3, 4));
    // Star is only in the source resources, so once the bundle has moved it is not found.
    EXPECT_EQ(UIImage::imageNamed("Star"), nullptr);
}

}  // namespace
