#include "render/ImageSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "render/SvgImageSource.h"

namespace {

std::shared_ptr<SvgImageSource> loadSquare() {
    const std::string path = std::filesystem::temp_directory_path() / "ImageSourceTest.svg";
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

TEST(ImageSource, KeepsNoMoreThanFourMebibytesOfLargeRasterizations) {
    const auto source = loadSquare();
    ASSERT_TRUE(source);
    constexpr std::size_t kBudget = 4 * 1024 * 1024;
    // A background as large as a window, drawn at each size the window is resized to.
    for (int height = 300; height < 320; ++height) {
        SCOPED_TRACE(height);
        const CairoSurfacePtr drawn =
            source->rasterization(1000, height, CGSizeMake(500, height / 2.0), {});
        EXPECT_LE(source->cachedRasterizationBytes(), kBudget);
        // The one just made is the one in use, and stays.
        EXPECT_EQ(source->rasterization(1000, height, CGSizeMake(500, height / 2.0), {}).get(),
                  drawn.get());
    }
    EXPECT_LE(source->cachedRasterizationCount(), 3u);
    // One larger than the whole budget is still kept, alone.
    const CairoSurfacePtr huge = source->rasterization(1200, 1000, CGSizeMake(600, 500), {});
    EXPECT_EQ(source->cachedRasterizationCount(), 1u);
    EXPECT_EQ(source->rasterization(1200, 1000, CGSizeMake(600, 500), {}).get(), huge.get());
}

}  // namespace
