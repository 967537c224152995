#include "foundation/FontAnswersFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::string_view kMagic = "glyphboard font answers 1\n";

template <typename Number>
void appendNumber(std::string& bytes, Number value) {
    for (std::size_t shift = 0; shift < 8 * sizeof(Number); shift += 8) {
        bytes += static_cast<char>((value >> shift) & 0xff);
    }
}

template <typename Number>
bool takeNumber(std::string_view& bytes, Number& value) {
    if (bytes.size() < sizeof(Number)) {
        return false;
    }
    value = 0;
    for (std::size_t index = sizeof(Number); index-- > 0;) {
        value = static_cast<Number>((value << 8) | static_cast<unsigned char>(bytes[index]));
    }
    bytes.remove_prefix(sizeof(Number));
    return true;
}

// A size as its bits, so that it comes back exactly as it was measured.
bool takeSize(std::string_view& bytes, double& value) {
    std::uint64_t bits = 0;
    if (!takeNumber(bytes, bits)) {
        return false;
    }
    value = std::bit_cast<double>(bits);
    return true;
}

bool takeText(std::string_view& bytes, std::uint32_t limit, std::string_view& text) {
    std::uint32_t length = 0;
    if (!takeNumber(bytes, length) || length > limit || length > bytes.size()) {
        return false;
    }
    text = bytes.substr(0, length);
    bytes.remove_prefix(length);
    return true;
}

FontAnswersFile::Reading damaged(std::string why) {
    FontAnswersFile::Reading reading;
    reading.outcome = FontAnswersFile::Outcome::Damaged;
    reading.damage = std::move(why);
    return reading;
}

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
    if (static_cast<std::uint64_t>(status.st_size) > FontAnswersFile::kMaximumFileSize) {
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

std::string FontAnswersFile::defaultPath() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Relative folders are ignored, as the base directory rules say.
    if (cacheHome != nullptr && cacheHome[0] == '/') {
        return std::string(cacheHome) + "/glyphboard/font-answers";
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.cache/glyphboard/font-answers";
    }
    return {};
}

std::string FontAnswersFile::encode(std::string_view key, const std::vector<Answer>& answers) {
    std::string bytes;
    bytes += kMagic;
    appendNumber(bytes, static_cast<std::uint32_t>(key.size()));
    bytes += key;
    appendNumber(bytes, static_cast<std::uint32_t>(answers.size()));
    for (const Answer& answer : answers) {
        appendNumber(bytes, static_cast<std::uint32_t>(answer.text.size()));
        bytes += answer.text;
        appendNumber(bytes, std::bit_cast<std::uint64_t>(answer.width));
        appendNumber(bytes, std::bit_cast<std::uint64_t>(answer.height));
        bytes += static_cast<char>(answer.drawable ? 1 : 0);
    }
    return bytes;
}

FontAnswersFile::Reading FontAnswersFile::decode(std::string_view bytes, std::string_view key) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return damaged("it does not start as kept font answers");
    }
    bytes.remove_prefix(kMagic.size());
    std::string_view stored;
    if (!takeText(bytes, kMaximumKeyLength, stored)) {
        return damaged("it is cut short in its key");
    }
    std::uint32_t count = 0;
    if (!takeNumber(bytes, count) || count > kMaximumAnswers) {
        return damaged("its number of answers is out of bounds");
    }
    Reading reading;
    reading.answers.reserve(std::min<std::size_t>(count, bytes.size() / 21));
    for (std::uint32_t index = 0; index < count; ++index) {
        Answer answer;
        std::string_view text;
        if (!takeText(bytes, kMaximumTextLength, text) || !takeSize(bytes, answer.width) ||
            !takeSize(bytes, answer.height) || bytes.empty()) {
            return damaged("it is cut short in answer " + std::to_string(index + 1));
        }
        const auto drawable = static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
        // A size is never negative, infinite or not a number; a flag is a flag.
        if (drawable > 1 || !std::isfinite(answer.width) || !std::isfinite(answer.height) ||
            answer.width < 0 || answer.height < 0) {
            return damaged("answer " + std::to_string(index + 1) + " is out of bounds");
        }
        answer.text = text;
        answer.drawable = drawable == 1;
        reading.answers.push_back(std::move(answer));
    }
    if (!bytes.empty()) {
        return damaged("it holds more than its answers");
    }
    if (stored != key) {
        reading.answers.clear();
        reading.outcome = Outcome::Stale;
        return reading;
    }
    reading.outcome = Outcome::Found;
    return reading;
}

FontAnswersFile::Reading FontAnswersFile::read(std::string_view key) const {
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

bool FontAnswersFile::write(std::string_view key, const std::vector<Answer>& answers,
                            std::string& error) const {
    if (path_.empty()) {
        error = "no cache folder";
        return false;
    }
    if (key.size() > kMaximumKeyLength || answers.size() > kMaximumAnswers) {
        error = "the answers are larger than a file of them may be";
        return false;
    }
    // Texts too long to keep are left out: they are measured when asked, as without a file.
    std::vector<Answer> kept;
    kept.reserve(answers.size());
    for (const Answer& answer : answers) {
        if (answer.text.size() <= kMaximumTextLength) {
            kept.push_back(answer);
        }
    }
    const std::filesystem::path target(path_);
    std::error_code folderError;
    std::filesystem::create_directories(target.parent_path(), folderError);
    std::string temporary = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, encode(key, kept));
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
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
