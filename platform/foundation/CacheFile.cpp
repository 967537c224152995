/*
 * Reads and writes whole files. Each read opens without blocking and checks with fstat that it has
 * a regular file before reading, so a pipe or a device is refused; readWhole also caps the size.
 * Each write goes to a mkstemp file beside the target, and that file is then renamed over the
 * target. sealOf and takeSeal append and check a trailing CRC-32, which appendNumber writes
 * little-endian. A writer appends sealOf of the same parts it writes, and a reader calls takeSeal
 * before parsing the body.
 */
#include "foundation/CacheFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/AtomicFileWriter.h"
#include "foundation/BaseDirectories.h"

namespace {

// Reads into the bytes until they are full or the file ends, and cuts them to what came;
// false, with errno's error, when the read failed.
bool readInto(int fd, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted read is retried. A read of 0 means the file ended early, and the resize
        // below drops the tail that was never filled.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// Writes all the bytes, looping over short writes and retrying after EINTR; any other failure
// returns false.
bool writeAll(int fd, std::string_view bytes) {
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

std::string CacheFile::sealOf(std::initializer_list<std::string_view> parts) {
    uLong crc = crc32(0, nullptr, 0);
    for (const std::string_view part : parts) {
        // zlib takes at most an unsigned int's worth of bytes at a time.
        for (std::string_view rest = part; !rest.empty();) {
            // A 3 GiB part goes in as three 1 GiB chunks. crc carries the running value from chunk
            // to chunk, so the result equals a single pass.
            const std::size_t count = std::min<std::size_t>(rest.size(), 1u << 30);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(count));
            rest.remove_prefix(count);
        }
    }
    std::string seal;
    appendNumber(seal, static_cast<std::uint32_t>(crc));
    return seal;
}

bool CacheFile::takeSeal(std::string_view& bytes) {
    if (bytes.size() < kSealSize) {
        return false;
    }
    // With 10 bytes, the first 6 are the body and the last 4 must equal the body's seal.
    const std::string_view body = bytes.substr(0, bytes.size() - kSealSize);
    if (sealOf({body}) != bytes.substr(body.size())) {
        return false;
    }
    bytes = body;
    return true;
}

std::string CacheFile::pathOf(std::string_view name) {
    const std::string cache = BaseDirectories::folder("XDG_CACHE_HOME", ".cache");
    // With XDG_CACHE_HOME=/c, the name "x" gives "/c/glyphboard/x"; with only HOME=/h it gives
    // "/h/.cache/glyphboard/x".
    return cache.empty() ? cache : cache + "/glyphboard/" + std::string(name);
}

bool CacheFile::readWhole(const std::string& path, std::uint64_t limit, std::string& bytes,
                          int& error) {
    // Without waiting: a named pipe put in the file's place would hold the open until a
    // writer came; it is refused below as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISREG(status.st_mode) ? errno : S_ISDIR(status.st_mode) ? EISDIR : kNotRegular;
        ::close(fd);
        return false;
    }
    // The limit is checked before the buffer is sized, so a large file never causes a large
    // allocation.
    if (static_cast<std::uint64_t>(status.st_size) > limit) {
        ::close(fd);
        error = EFBIG;
        return false;
    }
    // The size comes from fstat. If the file shrank since then, readInto cuts the bytes to what
    // came, and bytes added later are not read.
    bytes.resize(static_cast<std::size_t>(status.st_size));
    const bool read = readInto(fd, bytes);
    error = read ? 0 : errno;
    ::close(fd);
    return read;
}

std::string CacheFile::errorText(int error) {
    return error == kNotRegular ? "not a regular file" : std::strerror(error);
}

std::optional<std::string> CacheFile::readHead(const std::string& path, std::size_t count) {
    // An empty path is refused without calling open.
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string head(count, '\0');
    const bool read = readInto(fd, head);
    ::close(fd);
    if (!read) {
        return std::nullopt;
    }
    return head;
}

bool CacheFile::writeWhole(const std::string& path, const std::string& bytes, std::string& error) {
    return writeWhole(path, {std::string_view(bytes)}, error);
}

bool CacheFile::writeWhole(const std::string& path, std::initializer_list<std::string_view> parts,
                           std::string& error) {
    // Private to the user, as the store's folder is: what another user could put here is
    // read at every start.
    std::string folderError;
    AtomicFileWriter::createFolder(AtomicFileWriter::folderOf(path), &folderError);
    // The temporary file sits beside the target, so the rename stays within one folder. mkstemp
    // replaces the X's with a unique suffix and creates the file readable and writable only by its
    // owner.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool written = true;
    for (const std::string_view part : parts) {
        written = written && writeAll(fd, part);
    }
    // errno is saved before close because close may overwrite it. A write failure then reports the
    // write's reason, and a close failure reports close's own.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        error = std::strerror(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename replaces path in one step. If it fails, the temporary file is removed and the old
    // file stays as it was.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
