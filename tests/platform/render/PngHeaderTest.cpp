/*
 * Tests that PngHeader::read takes the width and height from the signature and header chunk at the
 * start of PNG bytes. It returns nothing when the signature, the chunk type or its length is
 * wrong, when the data is cut short, or when a side is zero or above the format's limit of 2^31 -
 * 1.
 */
#include "render/PngHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The signature and a header chunk of the size given, as a PNG file starts.
std::string pngStart(std::uint32_t width, std::uint32_t height) {
    // Eight signature bytes, the big-endian chunk length 13, then the type, for 16 bytes. The
    // explicit length keeps the embedded zero bytes.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t value : {width, height}) {
        // Each side is written as four big-endian bytes, so 12000 becomes 00 00 2E E0.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xff);
        }
    }
    // Depth, colour type, compression, filter, interlace, then the chunk's checksum.
    return bytes + std::string("\x08\x06\0\0\0", 5) + "crc!";
}

TEST(PngHeader, ReadsTheSizeThePictureClaims) {
    // Bytes after the header chunk are allowed and ignored.
    const auto header = PngHeader::read(pngStart(12000, 9) + "the rest");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 12000u);
    EXPECT_EQ(header->height, 9u);
}

TEST(PngHeader, FindsNoneInWhatIsNoPngHeader) {
    std::string otherChunk = pngStart(1, 1);
    // Offset 12 is where the chunk type starts.
    otherChunk.replace(12, 4, "IDAT");
    std::string longerChunk = pngStart(1, 1);
    // Byte 11 is the low byte of the chunk length, so 13 becomes 14.
    longerChunk[11] = 14;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"cut in the chunk", pngStart(1, 1).substr(0, 32)},
        {"another signature", "\x89PNH" + pngStart(1, 1).substr(4)},
        {"another chunk first", otherChunk},
        {"a chunk of another length", longerChunk},
        {"no width", pngStart(0, 1)},
        {"no height", pngStart(1, 0)},
        {"wider than the format allows", pngStart(0x80000000u, 1)},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        EXPECT_FALSE(PngHeader::read(item.bytes));
    }
}

}  // namespace
