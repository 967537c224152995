#include "foundation/PlistFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/PlistCoder.h"

namespace {

PlistFileContents unreadable(std::string reason) {
    PlistFileContents contents;
    contents.status = PlistFileContents::Status::Unreadable;
    contents.reason = std::move(reason);
    return contents;
}

}  // namespace

PlistFileContents PlistFile::readDictionary(const std::string& path,
                                            PlistCoder::Unrepresented unrepresented) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: a component of the path is a file, so there is no store file either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        return unreadable(std::strerror(errno));
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            return unreadable(std::strerror(error));
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);

    std::string reason;
    auto value = PlistCoder::decode(bytes, &reason, unrepresented);
    if (!value) {
        return unreadable(reason);
    }
    PlistValue::Dictionary* dictionary = value->asDictionary();
    if (!dictionary) {
        return unreadable("the top level is not a dictionary");
    }
    PlistFileContents contents;
    contents.status = PlistFileContents::Status::Loaded;
    contents.dictionary = std::move(*dictionary);
    return contents;
}
