/*
 * Moves an unreadable file aside under a time-stamped name without overwriting anything. moveAside
 * builds the base name from timeStamp and tries it, then numbered variants, through
 * renameWithoutReplacing. It stops at the first success, at any error other than EEXIST, or after
 * 1000 taken names.
 */
#include "foundation/CorruptFileMover.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "foundation/AtomicFileWriter.h"
#include "foundation/ErrorText.h"

namespace {

// Renames without replacing an existing file. Where the file system cannot refuse to
// replace, falls back to looking first, which leaves only a narrow race.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE the rename fails with EEXIST when the target exists, instead of
    // replacing it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL or ENOSYS means this file system or kernel does not support the flag; any other error
    // is a real failure and is returned as it is.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    struct stat status {};
    // lstat is used, so even a dangling symbolic link at the target counts as a taken name.
    if (::lstat(to.c_str(), &status) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string CorruptFileMover::timeStamp() {
    // The calendar clock, not the run loop's: this names a file for a person to find.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    ::localtime_r(&now, &local);
    char buffer[32];
    // The fifteen characters of YYYYMMDDTHHMMSS fit the 32-byte buffer.
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%S", &local);
    return buffer;
}

std::optional<std::string> CorruptFileMover::moveAside(const std::string& path,
                                                       std::string* error) {
    const std::string base = path + ".corrupt-" + timeStamp();
    constexpr int kMaximumAttempts = 1000;
    for (int attempt = 1; attempt <= kMaximumAttempts; ++attempt) {
        // The first attempt uses the bare name, and later attempts add "-2" up to "-1000".
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (renameWithoutReplacing(path, target)) {
            // The folder is synced so that the rename survives a crash. A failure of the sync is
            // not reported, and the move still counts as done.
            AtomicFileWriter::syncFolder(AtomicFileWriter::folderOf(path), nullptr);
            return target;
        }
        if (errno != EEXIST) {
            if (error) {
                // errno is copied before the message is built, because the string calls may change
                // it.
                const int failure = errno;
                *error = "renaming " + ErrorText::quoted(path) + " to " +
                         ErrorText::quoted(target) + ": " + std::strerror(failure);
            }
            return std::nullopt;
        }
    }
    if (error) {
        *error = "renaming " + ErrorText::quoted(path) + ": every name up to " +
                 ErrorText::quoted(base + "-" + std::to_string(kMaximumAttempts)) + " is taken";
    }
    return std::nullopt;
}
