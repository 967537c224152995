/*
 * Checks the path with stat before opening it, so a missing path, a folder or a non-regular file
 * yields a reason in error.
 */
#include "program/script/ScriptFile.h"

#include "foundation/Localization.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

bool ScriptFile::open(const std::string& path, std::ifstream& file, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        error = tr("it is a folder, not a file");
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = tr("it is not a regular file");
        return false;
    }
    // Cleared so that an open that sets no errno falls back to the translated reason rather than a
    // stale one.
    errno = 0;
    file.open(path);
    if (!file) {
        error = errno != 0 ? std::strerror(errno) : tr("it cannot be opened");
        return false;
    }
    return true;
}
