/*
 * Turns an artwork pack's bytes into a map from each image's name to its digest, size in points
 * and pictures, and refuses the whole pack with one line of error at its first fault. open reads
 * the file within the pack's size limit and hands the bytes to parse. parse checks the header,
 * body length and checksum before it walks the images. Each image's pictures are shared, along
 * with one PackState, by every PrerenderedImageSource made for it, so a picture that later fails
 * to decode stops every image of the pack.
 */
#include "render/PrerenderedArtwork.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "foundation/CacheFile.h"
#include "foundation/ErrorText.h"
#include "render/ArtworkPackFormat.h"
#include "render/PngHeader.h"

namespace Format = ArtworkPackFormat;

namespace {

// Reads the pack front to back; every read checks that the bytes are there.
class PackReader {
public:
    explicit PackReader(const std::string& bytes) : bytes_(bytes) {}

    // Fails without moving when fewer than count bytes remain. offset_ never passes the end, so
    // the subtraction cannot wrap, and a claimed length is checked against what is there before
    // anything is copied.
    bool bytes(std::size_t count, std::string& out) {
        if (bytes_.size() - offset_ < count) {
            return false;
        }
        out.assign(bytes_, offset_, count);
        offset_ += count;
        return true;
    }
    // Reads little-endian: the bytes 0x34 0x12 give a uint16_t of 0x1234. The inner cast keeps
    // each byte unsigned before it is shifted.
    template <typename Integer>
    bool integer(Integer& out) {
        if (bytes_.size() - offset_ < sizeof(Integer)) {
            return false;
        }
        out = 0;
        for (std::size_t i = 0; i < sizeof(Integer); ++i) {
            out |= static_cast<Integer>(
                static_cast<Integer>(static_cast<unsigned char>(bytes_[offset_ + i])) << (8 * i));
        }
        offset_ += sizeof(Integer);
        return true;
    }
    bool atEnd() const { return offset_ == bytes_.size(); }
    std::size_t offset() const { return offset_; }

private:
    const std::string& bytes_;
    std::size_t offset_ = 0;
};

std::string quotedName(const std::string& name) {
    return ErrorText::quoted(name, Format::kQuotedNameLimit);
}

std::string tooLarge(std::uintmax_t size) {
    return "it has " + std::to_string(size) + " bytes, more than the " +
           std::to_string(Format::kMaxPackBytes) + " an artwork pack may have";
}

// A failed read leaves the offset where that read began, so the byte named is the start of the
// field that did not fit.
std::string cutShort(const PackReader& reader) {
    return "it ends early, at byte " + std::to_string(reader.offset());
}

// The header up to the body: the magic of this version, the body's length (every byte
// there, none after it) and its checksum.
bool checkHeader(const std::string& bytes, std::string& error) {
    PackReader reader(bytes);
    std::string magic;
    // The magic is its stem and one byte more, the version.
    if (!reader.bytes(Format::kMagicStem.size() + 1, magic) ||
        magic.compare(0, Format::kMagicStem.size(), Format::kMagicStem) != 0) {
        error = "it is not an artwork pack";
        return false;
    }
    if (magic.back() != Format::kVersion) {
        error = "it is an artwork pack of version " +
                ErrorText::escaped(magic.substr(magic.size() - 1)) + ", not " +
                std::string(1, Format::kVersion);
        return false;
    }
    std::uint32_t length = 0;
    std::string checksum;
    if (!reader.integer(length) || !reader.bytes(Format::kDigestSize, checksum)) {
        error = cutShort(reader);
        return false;
    }
    // Whatever follows the header is the body, so a pack cut short and one with bytes appended
    // both fail here.
    const std::size_t body = bytes.size() - reader.offset();
    if (body != length) {
        error = "it has " + std::to_string(body) + " bytes after its header, not the " +
                std::to_string(length) + " it claims";
        return false;
    }
    // The checksum covers everything after the fixed header.
    if (Format::digestOf(std::string_view(bytes).substr(Format::kHeaderSize)) != checksum) {
        error = "its checksum does not match its contents";
        return false;
    }
    return true;
}

// A picture's size in pixels may differ from the image's points at its scale only by the
// rounding up that made whole pixels of them.
bool fitsItsPoints(std::uint32_t pixels, double points, std::uint8_t scale) {
    // With 10.5 points at scale 3 (31.5), 31 or 32 pixels pass and 33 does not. The small margin
    // absorbs floating-point error at a difference of exactly one.
    return std::abs(static_cast<double>(pixels) - points * scale) < 1 + 1e-6;
}

// Drops the trailing zeros that to_string writes, and the point when nothing follows it: 2.5 gives
// "2.5" and 3.0 gives "3".
std::string pointsText(double points) {
    std::string text = std::to_string(points);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}  // namespace

PrerenderedArtwork::PrerenderedArtwork()
    : state_(std::make_shared<PrerenderedImageSource::PackState>()) {}

std::shared_ptr<const PrerenderedArtwork> PrerenderedArtwork::open(const std::string& path,
                                                                   std::string& error,
                                                                   Refusal refusal) {
    std::string bytes;
    int failure = 0;
    if (!CacheFile::readWhole(path, Format::kMaxPackBytes, bytes, failure)) {
        if (failure == EISDIR || failure == CacheFile::kNotRegular) {
            error = "it is not a regular file";
        } else if (failure == EFBIG) {
            // The file is larger than the limit. Its own size goes into the message, or one byte
            // over the limit when its size cannot be found, so the message still says it is too
            // large.
            std::error_code sizeError;
            const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
            error = tooLarge(sizeError ? Format::kMaxPackBytes + 1 : size);
        } else {
            error = CacheFile::errorText(failure);
        }
        return nullptr;
    }
    return parse(bytes, error, std::move(refusal));
}

std::shared_ptr<const PrerenderedArtwork> PrerenderedArtwork::parse(const std::string& bytes,
                                                                    std::string& error,
                                                                    Refusal refusal) {
    // Checked here too, since parse is also called directly with bytes that no file limit bounded.
    if (bytes.size() > Format::kMaxPackBytes) {
        error = tooLarge(bytes.size());
        return nullptr;
    }
    // Length and checksum are proven first, so the walk below reads only bytes whose checksum
    // matched.
    if (!checkHeader(bytes, error)) {
        return nullptr;
    }
    PackReader reader(bytes);
    std::string header;
    // The header was checked above; this read only skips it.
    reader.bytes(Format::kHeaderSize, header);
    std::uint32_t count = 0;
    if (!reader.integer(count)) {
        error = cutShort(reader);
        return nullptr;
    }
    // Bounds the loop by the format's limit before any image is read.
    if (count > Format::kMaxImages) {
        error = "it claims " + std::to_string(count) + " images, more than " +
                std::to_string(Format::kMaxImages);
        return nullptr;
    }
    // The constructor is private, which std::make_shared cannot reach.
    auto artwork = std::shared_ptr<PrerenderedArtwork>(new PrerenderedArtwork);
    artwork->state_->refusal = std::move(refusal);
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint16_t nameLength = 0;
        std::string name;
        Image image;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint8_t pictureCount = 0;
        if (!reader.integer(nameLength) || !reader.bytes(nameLength, name) ||
            !reader.bytes(Format::kDigestSize, image.digest) || !reader.integer(width) ||
            !reader.integer(height) || !reader.integer(pictureCount)) {
            error = cutShort(reader);
            return nullptr;
        }
        // Sizes are stored in units, kSizeUnitsPerPoint of them to a point.
        image.size =
            CGSizeMake(width / Format::kSizeUnitsPerPoint, height / Format::kSizeUnitsPerPoint);
        // An image without a name, with an empty side, with a side beyond kMaxPoints or with no
        // picture refuses the pack.
        if (name.empty() || width == 0 || height == 0 || image.size.width > Format::kMaxPoints ||
            image.size.height > Format::kMaxPoints || pictureCount == 0) {
            error = "its image " + std::to_string(index + 1) + " " + quotedName(name) +
                    " has no name, size or picture";
            return nullptr;
        }
        PrerenderedImageSource::Pictures pictures;
        // pictureCount is one byte, so an image holds at most 255 pictures and the duplicate
        // search below stays short.
        for (std::uint8_t p = 0; p < pictureCount; ++p) {
            PrerenderedImageSource::Picture picture;
            std::uint32_t length = 0;
            if (!reader.integer(picture.scale) || !reader.integer(length) ||
                !reader.bytes(length, picture.png)) {
                error = cutShort(reader);
                return nullptr;
            }
            // Built before the checks, so each error below extends the same phrase.
            const std::string which = "its image " + quotedName(name) + " has a picture of scale " +
                                      std::to_string(picture.scale);
            if (picture.scale == 0 || picture.scale > Format::kLargestScale) {
                error = which;
                return nullptr;
            }
            if (std::any_of(pictures.begin(), pictures.end(),
                            [&](const auto& other) { return other.scale == picture.scale; })) {
                error = which + " twice";
                return nullptr;
            }
            // Its size before anything decodes it: the decoder would allocate whatever the
            // picture claims.
            const std::optional<PngHeader> png = PngHeader::read(picture.png);
            if (!png) {
                error = which + " that is no PNG";
                return nullptr;
            }
            // Holding pixels to the image's points bounds what decoding may later allocate: a
            // 20-point side at scale 2 may have only 39 to 41 pixels.
            if (!fitsItsPoints(png->width, image.size.width, picture.scale) ||
                !fitsItsPoints(png->height, image.size.height, picture.scale)) {
                error = which + " and " + std::to_string(png->width) + " x " +
                        std::to_string(png->height) + " pixels, for " +
                        pointsText(image.size.width) + " x " + pointsText(image.size.height) +
                        " points";
                return nullptr;
            }
            pictures.push_back(std::move(picture));
        }
        // PrerenderedImageSource takes the first picture whose scale reaches the target, or else
        // the last one, which needs them in increasing scale.
        std::sort(pictures.begin(), pictures.end(),
                  [](const auto& a, const auto& b) { return a.scale < b.scale; });
        image.pictures =
            std::make_shared<const PrerenderedImageSource::Pictures>(std::move(pictures));
        // A second image of the same name refuses the pack rather than replacing the first. The
        // map's order by name is also the order that allImages returns.
        if (!artwork->images_.emplace(name, std::move(image)).second) {
            error = "it holds " + quotedName(name) + " twice";
            return nullptr;
        }
    }
    // Bytes left after the counted images refuse the pack.
    if (!reader.atEnd()) {
        error = "it has bytes after its last image, at byte " + std::to_string(reader.offset());
        return nullptr;
    }
    return artwork;
}

std::shared_ptr<PrerenderedImageSource> PrerenderedArtwork::sourceFor(const std::string& name,
                                                                      const Image& image) const {
    // Every source shares the pack's state and its image's pictures, so one refusal reaches them
    // all and each source holds the same pictures.
    return std::make_shared<PrerenderedImageSource>(name, image.size, image.pictures, state_);
}

std::shared_ptr<PrerenderedImageSource> PrerenderedArtwork::imageFor(
    const std::string& fileName, const std::string& digest) const {
    const auto found = images_.find(fileName);
    // No source for an unknown name, for a file whose digest differs from the one the pack was
    // made from, or once the pack was refused.
    if (found == images_.end() || found->second.digest != digest || state_->refused) {
        return nullptr;
    }
    return sourceFor(found->first, found->second);
}

std::vector<std::shared_ptr<PrerenderedImageSource>> PrerenderedArtwork::allImages() const {
    std::vector<std::shared_ptr<PrerenderedImageSource>> images;
    // Unlike imageFor, this ignores the refusal. A refused pack's sources still draw nothing,
    // because PrerenderedImageSource checks the shared state before each draw.
    for (const auto& [name, image] : images_) {
        images.push_back(sourceFor(name, image));
    }
    return images;
}
