#include "foundation/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

bool fail(std::string* error, const std::string& step, const std::string& path) {
    if (error) {
        *error = step + " " + path + ": " + std::strerror(errno);
    }
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

}  // namespace

std::string AtomicFileWriter::folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool AtomicFileWriter::createFolder(const std::string& folder, std::string* error) {
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    const std::string parent = folderOf(folder);
    if (errno != ENOENT || parent == folder) {
        return fail(error, "creating folder", folder);
    }
    if (!createFolder(parent, error)) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    return fail(error, "creating folder", folder);
}

bool AtomicFileWriter::syncFolder(const std::string& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return fail(error, "opening folder", folder);
    }
    // Some file systems cannot flush a folder; the rename is as safe as they allow then.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail(error, "flushing folder", folder);
    }
    ::close(fd);
    return true;
}

bool AtomicFileWriter::write(const std::string& path, std::string_view bytes, mode_t mode,
                             std::string* error) {
    const std::string folder = folderOf(path);
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail(error, "creating a temporary file in", folder);
    }
    const std::string temporary(name.data());

    auto abandon = [&](const std::string& step, const std::string& where) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return fail(error, step, where);
    };
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return abandon("writing", temporary);
    }
    if (::close(fd) != 0) {
        return abandon("writing", temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon("replacing", path);
    }
    return syncFolder(folder, error);
}
