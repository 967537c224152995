#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The layout of the artwork pack: the SVG artwork rendered to PNG pictures at build time, at
// the drawing scales a screen has, so that the program draws its artwork without loading an
// SVG renderer. The build tool writes it and the program reads it (PrerenderedArtwork).
//
//   magic            8 bytes "GBARTPK" and the version, "2"
//   body length      u32
//   checksum         32 bytes: SHA-256 of the body, everything after it
//   body:
//   image count      u32
//   per image:
//     name length    u16, then the SVG file's name (Star.svg)
//     digest         32 bytes: SHA-256 of the SVG file it was rendered from
//     size           two u32, width and height in thousandths of a point
//     picture count  u8
//     per picture:   scale u8 (pixels per point), PNG length u32, the PNG's bytes
//
// Integers are little-endian. An image is found by its file's name and digest, so that the
// pack never stands in for an SVG file that changed after it was made. The checksum makes a
// pack cut short, changed by a bit or with its pictures moved between images a damaged one,
// refused whole, where its structure alone could still hold together.
namespace ArtworkPackFormat {

// The magic without the version, so that a pack of another version is told apart from a
// file that is no pack at all.
inline constexpr std::string_view kMagicStem = "GBARTPK";
inline constexpr char kVersion = '2';
inline constexpr std::size_t kDigestSize = 32;
inline constexpr std::size_t kHeaderSize = kMagicStem.size() + 1 + 4 + kDigestSize;
// The scales the build renders at; a screen between two is drawn from the larger.
inline constexpr std::uint8_t kScales[] = {1, 2, 3, 4};
inline constexpr std::uint8_t kLargestScale = 4;
// Thousandths of a point per unit of the stored sizes.
inline constexpr double kSizeUnitsPerPoint = 1000;
// Bounds a damaged or foreign file cannot make the reader exceed. The pack that the build
// makes of the artwork is about 120 KiB, its largest image 64 points wide, so that a picture
// decoded from it takes at most a few MiB.
inline constexpr std::uint64_t kMaxPackBytes = 8 * 1024 * 1024;
inline constexpr std::uint32_t kMaxImages = 4096;
inline constexpr double kMaxPoints = 256;
// The characters of an image's name that a line about it quotes: a damaged name may be all
// control characters, each escaped in six.
inline constexpr std::size_t kQuotedNameLimit = 32;

// The digest of an SVG file's bytes, as the pack stores it; the same digest is the body's
// checksum.
std::string digestOf(std::string_view bytes);
// A whole pack: the magic, the body's length and checksum, and the body.
std::string packOf(std::string_view body);

}  // namespace ArtworkPackFormat
