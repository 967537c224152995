#include "render/PrerenderedArtwork.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/ErrorText.h"
#include "render/ArtworkPackFormat.h"

namespace {

// Reads the pack front to back; every read checks that the bytes are there.
class PackReader {
public:
    explicit PackReader(const std::string& bytes) : bytes_(bytes) {}

    bool bytes(std::size_t count, std::string& out) {
        if (bytes_.size() - offset_ < count) {
            return false;
        }
        out.assign(bytes_, offset_, count);
        offset_ += count;
        return true;
    }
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

std::string cutShort(const PackReader& reader) {
    return "the artwork pack ends early, at byte " + std::to_string(reader.offset());
}

}  // namespace

std::shared_ptr<const PrerenderedArtwork> PrerenderedArtwork::open(const std::string& path,
                                                                   std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open the artwork pack " + ErrorText::quoted(path);
        return nullptr;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
        error = "cannot read the artwork pack " + ErrorText::quoted(path);
        return nullptr;
    }
    auto artwork = parse(contents.str(), error);
    if (!artwork) {
        error = ErrorText::quoted(path) + ": " + error;
    }
    return artwork;
}

std::shared_ptr<const PrerenderedArtwork> PrerenderedArtwork::parse(const std::string& bytes,
                                                                    std::string& error) {
    namespace Format = ArtworkPackFormat;
    PackReader reader(bytes);
    std::string magic;
    if (!reader.bytes(Format::kMagic.size(), magic) || magic != Format::kMagic) {
        error = "not an artwork pack";
        return nullptr;
    }
    std::uint32_t count = 0;
    if (!reader.integer(count)) {
        error = cutShort(reader);
        return nullptr;
    }
    if (count > Format::kMaxImages) {
        error = "the artwork pack claims " + std::to_string(count) + " images, more than " +
                std::to_string(Format::kMaxImages);
        return nullptr;
    }
    auto artwork = std::shared_ptr<PrerenderedArtwork>(new PrerenderedArtwork);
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
        image.size =
            CGSizeMake(width / Format::kSizeUnitsPerPoint, height / Format::kSizeUnitsPerPoint);
        if (name.empty() || width == 0 || height == 0 || image.size.width > Format::kMaxPoints ||
            image.size.height > Format::kMaxPoints || pictureCount == 0) {
            error = "the artwork pack's image " + std::to_string(index + 1) + " " +
                    ErrorText::quoted(name) + " has no name, size or picture";
            return nullptr;
        }
        PrerenderedImageSource::Pictures pictures;
        for (std::uint8_t p = 0; p < pictureCount; ++p) {
            PrerenderedImageSource::Picture picture;
            std::uint32_t length = 0;
            if (!reader.integer(picture.scale) || !reader.integer(length)) {
                error = cutShort(reader);
                return nullptr;
            }
            if (picture.scale == 0 || length > Format::kMaxPictureBytes) {
                error = "the artwork pack's image " + ErrorText::quoted(name) +
                        " has a picture of scale " + std::to_string(picture.scale) + " and " +
                        std::to_string(length) + " bytes";
                return nullptr;
            }
            if (!reader.bytes(length, picture.png)) {
                error = cutShort(reader);
                return nullptr;
            }
            pictures.push_back(std::move(picture));
        }
        std::sort(pictures.begin(), pictures.end(),
                  [](const auto& a, const auto& b) { return a.scale < b.scale; });
        image.pictures =
            std::make_shared<const PrerenderedImageSource::Pictures>(std::move(pictures));
        if (!artwork->images_.emplace(name, std::move(image)).second) {
            error = "the artwork pack holds " + ErrorText::quoted(name) + " twice";
            return nullptr;
        }
    }
    if (!reader.atEnd()) {
        error = "the artwork pack has bytes after its last image, at byte " +
                std::to_string(reader.offset());
        return nullptr;
    }
    return artwork;
}

std::shared_ptr<PrerenderedImageSource> PrerenderedArtwork::imageFor(
    const std::string& fileName, const std::string& digest) const {
    const auto found = images_.find(fileName);
    if (found == images_.end() || found->second.digest != digest) {
        return nullptr;
    }
    return std::make_shared<PrerenderedImageSource>(found->second.size, found->second.pictures);
}
