#include "render/PngHeader.h"

#include <cstddef>

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
// The signature, then the chunk's length (13), its type, width and height, each big-endian.
constexpr std::size_t kLengthAt = kSignature.size();
constexpr std::size_t kTypeAt = kLengthAt + 4;
constexpr std::size_t kWidthAt = kTypeAt + 4;
constexpr std::size_t kHeightAt = kWidthAt + 4;
// The chunk's data (13 bytes) and its checksum follow the length and type.
constexpr std::size_t kHeaderEnd = kTypeAt + 4 + 13 + 4;
constexpr std::uint32_t kIhdrLength = 13;
// The format allows no more in either direction.
constexpr std::uint32_t kLargestSide = 0x7fffffff;

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

}  // namespace

std::optional<PngHeader> PngHeader::read(std::string_view png) {
    if (png.size() < kHeaderEnd || png.substr(0, kSignature.size()) != kSignature ||
        bigEndian(png, kLengthAt) != kIhdrLength || png.substr(kTypeAt, 4) != "IHDR") {
        return std::nullopt;
    }
    PngHeader header{bigEndian(png, kWidthAt), bigEndian(png, kHeightAt)};
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide ||
        header.height > kLargestSide) {
        return std::nullopt;
    }
    return header;
}
