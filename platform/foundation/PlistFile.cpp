#include "foundation/PlistFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/PlistCoder.h"

namespace {

PlistFileContents unreadable(std::string reason, bool inaccessible) {
    PlistFileContents contents;
    contents.status = PlistFileContents::Status::Unreadable;
    contents.reason = std::move(reason);
    contents.inaccessible = inaccessible;
    return contents;
}

PlistFileContents tooLarge() {
    return unreadable(
        "larger than " + std::to_string(PlistFile::kLargestFile / (1024 * 1024)) + " MiB", false);
}

// Closes the descriptor when reading ends, however it ends.
class ReadingFile {
public:
    ReadingFile(int fd, FileOperations& operations) : fd_(fd), operations_(operations) {}
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;
    ~ReadingFile() { operations_.close(fd_); }

private:
    int fd_;
    FileOperations& operations_;
};

}  // namespace

PlistFileContents PlistFile::readDictionary(const std::string& path,
                                            PlistCoder::Unrepresented unrepresented,
                                            FileOperations& operations) {
    const int fd = operations.openForReading(path);
    if (fd < 0) {
        // ENOTDIR: a component of the path is a file, so there is no store file either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return {};
        }
        return unreadable(std::strerror(errno), true);
    }
    ReadingFile closer(fd, operations);
    // The size is looked at first so that a huge file is not read at all; the count while
    // reading catches one that grows meanwhile.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > static_cast<off_t>(kLargestFile)) {
        return tooLarge();
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t count = operations.read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return unreadable(std::strerror(errno), true);
        }
        if (count == 0) {
            break;
        }
        if (bytes.size() + static_cast<std::size_t>(count) > kLargestFile) {
            return tooLarge();
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }

    std::string reason;
    auto value = PlistCoder::decode(bytes, &reason, unrepresented);
    if (!value) {
        return unreadable(reason, false);
    }
    PlistValue::Dictionary* dictionary = value->asDictionary();
    if (!dictionary) {
        return unreadable("the top level is not a dictionary", false);
    }
    PlistFileContents contents;
    contents.status = PlistFileContents::Status::Loaded;
    contents.dictionary = std::move(*dictionary);
    return contents;
}
