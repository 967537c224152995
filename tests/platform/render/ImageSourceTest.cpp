#include "render/ImageSource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/SvgImageSource.h"

namespace {

std::shared_ptr<SvgImageSource> loadSquare() {
    // A file of this process's own: the suite runs these tests side by side, and one would
    // remove the other's file.
    const std::string path = std::filesystem::temp_directory_path() /
                             ("ImageSourceTest-" + std::to_string(::getpid()) + ".svg");
    std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                           "<rect width='10' height='10'/></svg>";
    std::string error;
    auto source = SvgImageSource::load(path, error);
    std::filesystem::remove(path);
    EXPECT_TRUE(source) << error;
    return source;
}

TEST(ImageSource, KeepsRasterizationsForReuse) {
    const auto source = loadSquare();
    ASSERT_TRUE(source);
    const UIEdgeInsets caps = UIEdgeInsetsMake(2, 2, 2, 2);
    const CairoSurfacePtr first = source->rasterization(40, 20, CGSizeMake(20, 10), caps);
    const CairoSurfacePtr again = source->rasterization(40, 20, CGSizeMake(20, 10), caps);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(source->cachedRasterizationCount(), 1u);

    // Another size, other caps or the same pixels for another size in points (other caps
    // in pixels) each need their own.
    const CairoSurfacePtr wider = source->rasterization(60, 20, CGSizeMake(30, 10), caps);
    const CairoSurfacePtr plain = source->rasterization(40, 20, CGSizeMake(20, 10), {});
    const CairoSurfacePtr denser = source->rasterization(40, 20, CGSizeMake(40, 20), caps);
    EXPECT_NE(wider.get(), first.get());
    EXPECT_NE(plain.get(), first.get());
    EXPECT_NE(denser.get(), first.get());
    EXPECT_EQ(source->cachedRasterizationCount(), 4u);
}

TEST(ImageSource, ForgetsTheLeastRecentlyUsedRasterizations) {
    const auto source = loadSquare();
    ASSERT_TRUE(source);
    const CairoSurfacePtr kept = source->rasterization(10, 10, CGSizeMake(10, 10), {});
    for (int width = 11; width < 60; ++width) {
        source->rasterization(width, 10, CGSizeMake(width, 10), {});
        // The first one stays in use all along.
        EXPECT_EQ(source->rasterization(10, 10, CGSizeMake(10, 10), {}).get(), kept.get());
    }
    EXPECT_LE(source->cachedRasterizationCount(), 16u);
}

TEST(ImageSource, KeepsABoundedAmountOfLargeRasterizations) {
    const auto source = loadSquare();
    ASSERT_TRUE(source);
    // A background as large as a window, drawn at each size the window is resized to.
    for (int height = 300; height < 320; ++height) {
        SCOPED_TRACE(height);
        const CairoSurfacePtr drawn =
            source->rasterization(1000, height, CGSizeMake(500, height / 2.0), {});
        EXPECT_LE(ImageSource::allCachedRasterizationBytes(),
                  ImageSource::kKeptBytes + 1000u * 4 * height);
        // The one just made is the one in use, and stays.
        EXPECT_EQ(source->rasterization(1000, height, CGSizeMake(500, height / 2.0), {}).get(),
                  drawn.get());
    }
    EXPECT_LE(source->cachedRasterizationCount(), 6u);
    // One larger than the whole budget is still kept, and the others go.
    const CairoSurfacePtr huge = source->rasterization(1600, 1000, CGSizeMake(800, 500), {});
    EXPECT_EQ(source->cachedRasterizationCount(), 1u);
    EXPECT_EQ(source->rasterization(1600, 1000, CGSizeMake(800, 500), {}).get(), huge.get());
}

// The bound holds for all images together: many images, each drawn at many sizes (a
// dragged key's snapshot as it grows), keep no more than the budget besides the last
// rasterisation each drew, and that one stays however old the others' are.
TEST(ImageSource, BoundsTheRasterizationsOfAllImagesTogether) {
    std::vector<std::shared_ptr<SvgImageSource>> sources;
    for (int i = 0; i < 8; ++i) {
        sources.push_back(loadSquare());
        ASSERT_TRUE(sources.back());
    }
    std::vector<CairoSurfacePtr> lastDrawn(sources.size());
    std::size_t lastBytes = 0;
    for (int side = 200; side < 260; side += 4) {
        lastBytes = 0;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            lastDrawn[i] = sources[i]->rasterization(side, side, CGSizeMake(side, side), {});
            lastBytes += static_cast<std::size_t>(side) * side * 4;
        }
    }
    EXPECT_LE(ImageSource::allCachedRasterizationBytes(), ImageSource::kKeptBytes + lastBytes);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sources[i]->rasterization(256, 256, CGSizeMake(256, 256), {}).get(),
                  lastDrawn[i].get());
    }
}

}  // namespace
