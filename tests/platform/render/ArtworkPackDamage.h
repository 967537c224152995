#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/ArtworkPackFormat.h"

// Damages a sound artwork pack as a disk, a copy or a careless hand would, for the tests of
// its reader and of the program that draws from it. The pack given must be whole: its
// layout is walked without checks.
class ArtworkPackDamage {
public:
    struct Picture {
        std::size_t scaleAt = 0;
        std::size_t pngAt = 0;
        std::size_t pngLength = 0;
    };
    struct Image {
        // Where its entry starts and where its pictures start and end.
        std::size_t at = 0;
        std::size_t picturesAt = 0;
        std::size_t end = 0;
        std::vector<Picture> pictures;
    };

    explicit ArtworkPackDamage(std::string pack) : pack_(std::move(pack)) {
        std::size_t at = ArtworkPackFormat::kHeaderSize;
        const std::uint32_t count = number(at, 4);
        at += 4;
        for (std::uint32_t index = 0; index < count; ++index) {
            Image image;
            image.at = at;
            at += 2 + number(at, 2) + ArtworkPackFormat::kDigestSize + 8;
            const std::size_t pictureCount = number(at, 1);
            at += 1;
            image.picturesAt = at;
            for (std::size_t p = 0; p < pictureCount; ++p) {
                Picture picture{at, at + 5, number(at + 1, 4)};
                at = picture.pngAt + picture.pngLength;
                image.pictures.push_back(picture);
            }
            image.end = at;
            images_.push_back(image);
        }
    }

    const std::string& pack() const { return pack_; }
    const std::vector<Image>& images() const { return images_; }
    std::string body() const { return pack_.substr(ArtworkPackFormat::kHeaderSize); }

    // The first bytes alone, as a copy cut off.
    std::string cutAt(std::size_t length) const { return pack_.substr(0, length); }
    // One bit turned over.
    std::string withBitFlipped(std::size_t at, int bit = 0) const {
        std::string damaged = pack_;
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
        return damaged;
    }
    // A picture's bytes replaced by as many of no meaning, under the sound pack's header.
    std::string withGarbagePicture(std::size_t image, std::size_t picture) const {
        std::string damaged = pack_;
        const Picture& where = images_[image].pictures[picture];
        for (std::size_t i = 0; i < where.pngLength; ++i) {
            damaged[where.pngAt + i] = static_cast<char>((i * 151 + 7) & 0xff);
        }
        return damaged;
    }
    // Each image given the pictures of the one after it, the last those of the first, under
    // the sound pack's header: every picture still fits where it lands when the images are
    // of one size.
    std::string withPicturesShifted() const {
        std::string body;
        for (std::size_t index = 0; index < images_.size(); ++index) {
            const Image& image = images_[index];
            const Image& next = images_[(index + 1) % images_.size()];
            body += pack_.substr(image.at, image.picturesAt - image.at);
            body += pack_.substr(next.picturesAt, next.end - next.picturesAt);
        }
        return pack_.substr(0, ArtworkPackFormat::kHeaderSize + 4) + body;
    }
    // A picture's header claiming another size, with the pack's checksum made to match, as a
    // pack written so on purpose would have.
    std::string withClaimedSize(std::size_t image, std::size_t picture, std::uint32_t width,
                                std::uint32_t height) const {
        std::string damaged = pack_;
        // The width and height follow the signature, the chunk's length and its type.
        const std::size_t widthAt = images_[image].pictures[picture].pngAt + 16;
        putBigEndian(damaged, widthAt, width);
        putBigEndian(damaged, widthAt + 4, height);
        return resealed(damaged);
    }
    // A pack's body under a header that matches it.
    static std::string resealed(const std::string& pack) {
        return ArtworkPackFormat::packOf(
            std::string_view(pack).substr(ArtworkPackFormat::kHeaderSize));
    }

private:
    std::uint32_t number(std::size_t at, std::size_t bytes) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(pack_[at + i]))
                     << (8 * i);
        }
        return value;
    }
    static void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xff);
        }
    }

    std::string pack_;
    std::vector<Image> images_;
};
