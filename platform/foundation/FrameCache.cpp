/*
 * Keeps one rendered picture in a cache file, together with the key it was drawn for, so that a
 * later start can show it if nothing in the key has changed. The file holds the magic line, a
 * 32-bit little-endian key length, the key's text, the width and height, and then 4 bytes per
 * pixel. decode checks these parts in that order and returns Damaged (with a reason), Stale or
 * Found. write replaces the file through a temporary file and a rename. storedKey reads only the
 * head of the file to give the kept key without loading the pixels.
 */
#include "foundation/FrameCache.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::string_view kMagic = "glyphboard frame 1\n";
// The key's text is a few short lines; more is no file of ours.
constexpr std::uint32_t kMaximumKeyLength = 4096;

// Low byte first: 0x01020304 is written as 04 03 02 01.
void appendNumber(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((value >> shift) & 0xff);
    }
}

bool takeNumber(std::string_view& bytes, std::uint32_t& value) {
    if (bytes.size() < 4) {
        return false;
    }
    value = 0;
    // Reads the four bytes from the last to the first, which undoes appendNumber's low-byte-first
    // order.
    for (int index = 3; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(index)]);
    }
    bytes.remove_prefix(4);
    return true;
}

FrameCache::Reading damaged(std::string why) {
    FrameCache::Reading reading;
    reading.outcome = FrameCache::Outcome::Damaged;
    reading.damage = std::move(why);
    return reading;
}

// Opens the file, checks that it is a regular file within the size limit, and reads it whole. A
// short read ends the loop and keeps what was read; decode then finds it cut short.
bool readWhole(const std::string& path, std::string& bytes, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISREG(status.st_mode) ? errno : EISDIR;
        ::close(fd);
        return false;
    }
    // No bigger than the largest picture and its header could be.
    const std::uint64_t limit = kMagic.size() + 12 + kMaximumKeyLength +
                                4ull * FrameCache::kMaximumSide * FrameCache::kMaximumSide;
    if (static_cast<std::uint64_t>(status.st_size) > limit) {
        ::close(fd);
        error = EFBIG;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    ::close(fd);
    return true;
}

// Loops over partial writes and interrupted calls until every byte is out. Any other failure, or a
// write of zero bytes, returns false.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

std::string FrameCache::defaultPath() {
    // XDG_CACHE_HOME is tried first, then HOME/.cache. When neither is absolute the path is empty,
    // and read and write then treat the cache as absent.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Relative folders are ignored, as the base directory rules say.
    if (cacheHome != nullptr && cacheHome[0] == '/') {
        return std::string(cacheHome) + "/glyphboard/last-frame";
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.cache/glyphboard/last-frame";
    }
    return {};
}

std::string FrameCache::encode(const FrameCacheKey& key, const Picture& picture) {
    const std::string keyText = key.serialized();
    std::string bytes;
    // Reserving the whole size at once avoids growing a string as large as the picture step by
    // step.
    bytes.reserve(kMagic.size() + 12 + keyText.size() + picture.pixels.size());
    bytes += kMagic;
    appendNumber(bytes, static_cast<std::uint32_t>(keyText.size()));
    bytes += keyText;
    appendNumber(bytes, static_cast<std::uint32_t>(picture.width));
    appendNumber(bytes, static_cast<std::uint32_t>(picture.height));
    bytes.append(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size());
    return bytes;
}

FrameCache::Reading FrameCache::decode(std::string_view bytes, const FrameCacheKey& key) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return damaged("it does not start as a kept picture");
    }
    bytes.remove_prefix(kMagic.size());
    std::uint32_t keyLength = 0;
    // The length is bounded both by the key limit and by the bytes that remain, so the substr
    // below never runs short.
    if (!takeNumber(bytes, keyLength) || keyLength > kMaximumKeyLength ||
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
    if (!takeNumber(bytes, width) || !takeNumber(bytes, height)) {
        return damaged("it is cut short in its size");
    }
    // A zero or over-large side is refused before the pixel count is worked out.
    if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) {
        return damaged("its size is out of bounds");
    }
    // The product is worked in 64 bits after the side checks. A 3 by 2 picture expects exactly 24
    // bytes; 23 or 25 bytes are damage.
    const std::uint64_t expected = 4ull * width * height;
    if (bytes.size() != expected) {
        return damaged(bytes.size() < expected ? "it is cut short in its pixels"
                                               : "it holds more than its pixels");
    }
    Reading reading;
    // The key as the file would hold it, so that what writing changes (a newline in the
    // program's text) does not make every picture stale.
    const std::optional<FrameCacheKey> asked = FrameCacheKey::parse(key.serialized());
    // The result is also Stale when the stored key's own pixel size differs from the picture's, so
    // Found is returned only for a picture drawn at the size its key names.
    if (!asked || *stored != *asked || stored->pixelWidth != static_cast<int>(width) ||
        stored->pixelHeight != static_cast<int>(height)) {
        reading.outcome = Outcome::Stale;
        return reading;
    }
    reading.outcome = Outcome::Found;
    reading.picture.width = static_cast<int>(width);
    reading.picture.height = static_cast<int>(height);
    // The pixels are copied out of the bytes, because read owns those bytes only for the length of
    // the call.
    reading.picture.pixels.assign(bytes.begin(), bytes.end());
    return reading;
}

FrameCache::Reading FrameCache::read(const FrameCacheKey& key) const {
    std::string bytes;
    int error = 0;
    if (path_.empty() || !readWhole(path_, bytes, error)) {
        if (path_.empty() || error == ENOENT || error == ENOTDIR) {
            return {};
        }
        return damaged(std::strerror(error));
    }
    return decode(bytes, key);
}

std::optional<FrameCacheKey> FrameCache::storedKey() const {
    // An empty path gives -1 and takes the same return as a missing file.
    const int fd = path_.empty() ? -1 : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // Only enough is read to hold the magic, the key length and the longest key; the pixels are
    // never read.
    std::string head(kMagic.size() + 4 + kMaximumKeyLength, '\0');
    std::size_t done = 0;
    while (done < head.size()) {
        const ssize_t got = ::read(fd, head.data() + done, head.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    std::string_view bytes(head.data(), done);
    std::uint32_t keyLength = 0;
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    bytes.remove_prefix(kMagic.size());
    // The length is checked against the bytes actually read, and a key longer than the head can
    // hold fails here.
    if (!takeNumber(bytes, keyLength) || keyLength > bytes.size()) {
        return std::nullopt;
    }
    return FrameCacheKey::parse(bytes.substr(0, keyLength));
}

bool FrameCache::write(const FrameCacheKey& key, const Picture& picture, std::string& error) const {
    if (path_.empty()) {
        error = "no cache folder";
        return false;
    }
    // These are the same side bounds that decode enforces, plus a pixel buffer of exactly 4 bytes
    // per pixel, all checked before anything touches the disk.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaximumSide ||
        picture.height > kMaximumSide ||
        picture.pixels.size() != 4ull * static_cast<std::size_t>(picture.width) *
                                     static_cast<std::size_t>(picture.height)) {
        error = "the picture's size does not match its pixels";
        return false;
    }
    const std::filesystem::path target(path_);
    std::error_code folderError;
    // The error is not checked here: if the folder is still missing, the mkstemp below fails and
    // its error is reported.
    std::filesystem::create_directories(target.parent_path(), folderError);
    // The temporary file sits in the same folder as the target, so the rename below replaces the
    // file in one step and a reader sees either the old file or the new one.
    std::string temporary = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, encode(key, picture));
    // errno is saved before close, which may change it.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        // A failed close is reported with its own errno, and a failed write with the errno saved
        // above. Either way the temporary file is removed.
        error = std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path_.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
