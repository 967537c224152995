/*
 * Replaces a file in one step by writing a temporary sibling, setting its mode, flushing it,
 * closing it and renaming it over the path, then flushing the folder. Every failure returns false
 * and, when error is given, fills it with the step, the place and the text of errno. Cleanup after
 * a failure saves and restores errno, so the message reports the first cause. Helpers also follow
 * chains of symbolic links, recognise leftover temporary names and create a folder along with its
 * missing parents.
 */
#include "foundation/AtomicFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/ErrorText.h"

namespace {

// A temporary's name is the target's path, this suffix and six letters or digits; isTemporaryName
// accepts exactly that shape.
constexpr std::string_view kTemporarySuffix = ".tmp-";
// mkstemp replaces the pattern's six X with letters and digits.
constexpr std::size_t kTemporaryLetters = 6;

// where is the file or folder as the message shows it (quoted, or described).
bool fail(std::string* error, const std::string& step, const std::string& where) {
    // error may be null; the result is always false, so callers can return it directly.
    if (error) {
        *error = step + " " + where + ": " + std::strerror(errno);
    }
    return false;
}

// The path quoted for a message; errno, which the message reports, is kept.
std::string shown(const std::string& path) {
    const int saved = errno;
    std::string text = ErrorText::quoted(path);
    errno = saved;
    return text;
}

// A write may take fewer bytes than offered, so the loop drops what was written and retries,
// including after EINTR.
bool writeAll(FileOperations& operations, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = operations.write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (count == 0) {
            // A write that makes no progress would loop for ever; call it a full disk.
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// "a/b.txt" gives "a"; a bare "b.txt" has no parent and gives ".".
std::string AtomicFileWriter::folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A relative link target is joined to the link's own folder: "/x/link" pointing to "../y" becomes
// "/x/../y". A path that is not a link, or a link that cannot be read, is returned as reached so
// far.
std::string AtomicFileWriter::resolvedTarget(const std::string& path) {
    // As many links in a row as the kernel follows before it gives up with ELOOP.
    constexpr int kMostLinks = 40;
    std::string current = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
            return current;
        }
        const std::string target = std::filesystem::read_symlink(current, error).string();
        if (error || target.empty()) {
            return current;
        }
        current = target.front() == '/' ? target : folderOf(current) + "/" + target;
    }
    // Past the limit of links, the path comes back as it was given.
    return path;
}

// For target "f", "f.tmp-a1B2c3" (12 characters) matches; "f.tmp-a1B2c" and "f.tmp-a1B2c!" do not.
bool AtomicFileWriter::isTemporaryName(std::string_view name, std::string_view target) {
    if (name.size() != target.size() + kTemporarySuffix.size() + kTemporaryLetters ||
        name.substr(0, target.size()) != target ||
        name.substr(target.size(), kTemporarySuffix.size()) != kTemporarySuffix) {
        return false;
    }
    for (const char c : name.substr(target.size() + kTemporarySuffix.size())) {
        if (!isLetterOrDigit(c)) {
            return false;
        }
    }
    return true;
}

bool AtomicFileWriter::createFolder(const std::string& folder, std::string* error) {
    // A folder that already exists counts as created.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    const std::string parent = folderOf(folder);
    // Only a missing parent is worth creating; the parent equals the folder at "/" or ".", where
    // the climb has to stop.
    if (errno != ENOENT || parent == folder) {
        return fail(error, "creating folder", shown(folder));
    }
    if (!createFolder(parent, error)) {
        return false;
    }
    // EEXIST again counts as success, in case the folder appeared in the meantime.
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) {
        return true;
    }
    return fail(error, "creating folder", shown(folder));
}

bool AtomicFileWriter::syncFolder(const std::string& folder, std::string* error,
                                  FileOperations& operations) {
    if (operations.syncFolder(folder) != 0) {
        return fail(error, "flushing folder", shown(folder));
    }
    return true;
}

bool AtomicFileWriter::write(const std::string& path, std::string_view bytes, mode_t mode,
                             std::string* error, FileOperations& operations) {
    const std::string folder = folderOf(path);
    std::string temporary =
        std::string(path).append(kTemporarySuffix).append(kTemporaryLetters, 'X');
    const int fd = operations.createTemporary(temporary);
    if (fd < 0) {
        return fail(error, "creating a temporary file in", shown(folder));
    }

    // Removes the temporary while keeping the errno of the step that failed.
    auto abandon = [&](const std::string& step, const std::string& where) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return fail(error, step, where);
    };
    // The temporary file's name changes with every attempt, so errors name the file it
    // stands for: the same failure then reads the same each time.
    const std::string standIn = "the temporary file for " + shown(path);
    // Used only while fd is still open; once close itself has failed, abandon alone runs, so fd is
    // never closed twice.
    auto closeAndAbandon = [&](const std::string& step) {
        const int saved = errno;
        operations.close(fd);
        errno = saved;
        return abandon(step, standIn);
    };
    // The mode is set on the temporary, so the path never shows the new contents with another
    // mode.
    if (::fchmod(fd, mode) != 0 || !writeAll(operations, fd, bytes)) {
        return closeAndAbandon("writing");
    }
    // The data reaches the disk before the rename, so after a crash the path names either the old
    // file or the complete new one.
    if (operations.sync(fd) != 0) {
        return closeAndAbandon("flushing");
    }
    if (operations.close(fd) != 0) {
        return abandon("writing", standIn);
    }
    // If the rename fails, the file at the path is left as it was.
    if (operations.rename(temporary, path) != 0) {
        return abandon("replacing", shown(path));
    }
    // This flush makes the rename itself lasting; a failure here is reported although the new file
    // is already in place.
    return syncFolder(folder, error, operations);
}
