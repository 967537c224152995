/*
 * Turns a window picture and its key into the bytes of one cache file and back, and reads and
 * writes that file through CacheFile. encodeHead() lays out the magic, the key's length and text,
 * then width and height; the pixels follow, and a seal over both ends the file. decode() checks
 * the magic, then the seal, then each field in the order encodeHead() laid it down, so a file with
 * a good seal but sizes that do not add up is still refused. storedKey() reads only the head,
 * without the seal, to learn the key cheaply.
 */
#include "render/FrameCache.h"

#include <cerrno>
#include <cstring>

#include "foundation/CacheFile.h"

namespace {

constexpr std::string_view kMagic = "glyphboard frame 2\n";
// The picture an earlier build kept, without a seal: stale, not damaged.
constexpr std::string_view kFormerMagic = "glyphboard frame 1\n";
// The key's text is a few short lines; more is no file of ours.
constexpr std::uint32_t kMaximumKeyLength = 4096;

FrameCache::Reading damaged(std::string why) {
    FrameCache::Reading reading;
    reading.outcome = FrameCache::Outcome::Damaged;
    reading.damage = std::move(why);
    return reading;
}

}  // namespace

std::string FrameCache::defaultPath() {
    return CacheFile::pathOf("last-frame");
}

std::string FrameCache::encodeHead(const FrameCacheKey& key, const Picture& picture) {
    const std::string keyText = key.serialized();
    std::string bytes;
    // Twelve bytes are reserved beyond the magic and the key text for the three numbers appended
    // below.
    bytes.reserve(kMagic.size() + 12 + keyText.size());
    bytes += kMagic;
    CacheFile::appendNumber(bytes, static_cast<std::uint32_t>(keyText.size()));
    bytes += keyText;
    CacheFile::appendNumber(bytes, static_cast<std::uint32_t>(picture.width));
    CacheFile::appendNumber(bytes, static_cast<std::uint32_t>(picture.height));
    return bytes;
}

std::string_view FrameCache::pixelBytes(const Picture& picture) {
    return {reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size()};
}

std::string FrameCache::encode(const FrameCacheKey& key, const Picture& picture) {
    const std::string head = encodeHead(key, picture);
    // The seal covers the same two pieces, head and pixels, that write() seals.
    return head + std::string(pixelBytes(picture)) + CacheFile::sealOf({head, pixelBytes(picture)});
}

FrameCache::Reading FrameCache::decode(std::string_view bytes, const FrameCacheKey& key) {
    // A file of the former format is Stale rather than Damaged, so it carries no damage text and
    // only costs a redraw.
    if (bytes.substr(0, kFormerMagic.size()) == kFormerMagic) {
        Reading reading;
        reading.outcome = Outcome::Stale;
        return reading;
    }
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return damaged("it does not start as a kept picture");
    }
    // The seal is checked before any field is read. After it, bytes no longer holds the seal,
    // which is why the pixel count below must match the remaining bytes exactly.
    if (!CacheFile::takeSeal(bytes)) {
        return damaged("its checksum does not match its bytes");
    }
    bytes.remove_prefix(kMagic.size());
    std::uint32_t keyLength = 0;
    // Comparing with bytes.size() keeps the remove_prefix(keyLength) below inside the bytes.
    if (!CacheFile::takeNumber(bytes, keyLength) || keyLength > kMaximumKeyLength ||
        keyLength > bytes.size()) {
        return damaged("it is cut short in its key");
    }
    const std::optional<FrameCacheKey> stored = FrameCacheKey::parse(bytes.substr(0, keyLength));
    if (!stored) {
        return damaged("its key cannot be read");
    }
    bytes.remove_prefix(keyLength);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!CacheFile::takeNumber(bytes, width) || !CacheFile::takeNumber(bytes, height)) {
        return damaged("it is cut short in its size");
    }
    if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) {
        return damaged("its size is out of bounds");
    }
    // Four bytes per pixel: an 800 by 600 picture must leave exactly 1920000 bytes after its head.
    const std::uint64_t expected = 4ull * width * height;
    if (bytes.size() != expected) {
        return damaged(bytes.size() < expected ? "it is cut short in its pixels"
                                               : "it holds more than its pixels");
    }
    Reading reading;
    // The key as the file would hold it, so that what writing changes (a newline in the
    // program's text) does not make every picture stale.
    const std::optional<FrameCacheKey> asked = FrameCacheKey::parse(key.serialized());
    // A key that cannot be parsed back, or one whose own width and height differ from the
    // picture's, also makes the file Stale. A key for one size therefore never pairs with pixels
    // of another.
    if (!asked || *stored != *asked || stored->pixelWidth != static_cast<int>(width) ||
        stored->pixelHeight != static_cast<int>(height)) {
        reading.outcome = Outcome::Stale;
        return reading;
    }
    reading.outcome = Outcome::Found;
    reading.picture.width = static_cast<int>(width);
    reading.picture.height = static_cast<int>(height);
    reading.picture.pixels.assign(bytes.begin(), bytes.end());
    return reading;
}

FrameCache::Reading FrameCache::read(const FrameCacheKey& key) const {
    std::string bytes;
    int error = 0;
    // No bigger than the largest picture and its header could be.
    const std::uint64_t limit = kMagic.size() + 12 + kMaximumKeyLength +
                                4ull * kMaximumSide * kMaximumSide + CacheFile::kSealSize;
    // An empty path, a missing file or a missing folder reads as Missing; any other read error is
    // Damaged with the system's error text.
    if (path_.empty() || !CacheFile::readWhole(path_, limit, bytes, error)) {
        if (path_.empty() || error == ENOENT || error == ENOTDIR) {
            return {};
        }
        return damaged(CacheFile::errorText(error));
    }
    return decode(bytes, key);
}

std::optional<FrameCacheKey> FrameCache::storedKey() const {
    const std::optional<std::string> head =
        CacheFile::readHead(path_, kMagic.size() + 4 + kMaximumKeyLength);
    if (!head) {
        return std::nullopt;
    }
    std::string_view bytes(*head);
    std::uint32_t keyLength = 0;
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    bytes.remove_prefix(kMagic.size());
    if (!CacheFile::takeNumber(bytes, keyLength) || keyLength > bytes.size()) {
        return std::nullopt;
    }
    return FrameCacheKey::parse(bytes.substr(0, keyLength));
}

bool FrameCache::write(const FrameCacheKey& key, const Picture& picture, std::string& error) const {
    if (path_.empty()) {
        error = "no cache folder";
        return false;
    }
    // A picture whose size does not add up is refused before any file is touched, so the old file
    // stays in place.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaximumSide ||
        picture.height > kMaximumSide ||
        picture.pixels.size() != 4ull * static_cast<std::size_t>(picture.width) *
                                     static_cast<std::size_t>(picture.height)) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    // The pixels go to the file from the picture itself: a copy joined to the head would
    // double what a start holds while it writes.
    const std::string head = encodeHead(key, picture);
    const std::string_view pixels = pixelBytes(picture);
    return CacheFile::writeWhole(path_, {head, pixels, CacheFile::sealOf({head, pixels})}, error);
}
