#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The layout of the artwork pack: the SVG artwork rendered to PNG pictures at build time, at
// the drawing scales a screen has, so that the program draws its artwork without loading an
// SVG renderer. The build tool writes it and the program reads it (PrerenderedArtwork).
//
//   magic            8 bytes "GBARTPK1"
//   image count      u32
//   per image:
//     name length    u16, then the SVG file's name (Star.svg)
//     digest         32 bytes: SHA-256 of the SVG file it was rendered from
//     size           two u32, width and height in thousandths of a point
//     picture count  u8
//     per picture:   scale u8 (pixels per point), PNG length u32, the PNG's bytes
//
// Integers are little-endian. An image is found by its file's name and digest, so that the
// pack never stands in for an SVG file that changed after it was made.
namespace ArtworkPackFormat {

inline constexpr std::string_view kMagic = "GBARTPK1";
// The scales the build renders at; a screen between two is drawn from the larger.
inline constexpr std::uint8_t kScales[] = {1, 2, 3, 4};
inline constexpr std::size_t kDigestSize = 32;
// Thousandths of a point per unit of the stored sizes.
inline constexpr double kSizeUnitsPerPoint = 1000;
// Bounds a damaged or foreign file cannot make the reader exceed.
inline constexpr std::uint32_t kMaxImages = 4096;
inline constexpr std::uint32_t kMaxPictureBytes = 16 * 1024 * 1024;
inline constexpr double kMaxPoints = 4096;

// The digest of an SVG file's bytes, as the pack stores it.
std::string digestOf(std::string_view bytes);

}  // namespace ArtworkPackFormat
