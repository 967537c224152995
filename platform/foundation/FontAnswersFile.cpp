/*
 * Keeps measured font answers (each a text with its width, height and drawable flag) in one cache
 * file, under a key. encode writes the magic line, the key, a count and then each answer. decode
 * checks every field against its bounds before using it: a file it cannot read is Damaged with a
 * reason, and a file written for another key is Stale with no answers. read and write use
 * CacheFile for the path, for a bounded read of the whole file and for writing the whole file.
 * read returns a default Reading when there is no path or no file.
 */
#include "foundation/FontAnswersFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "foundation/CacheFile.h"

namespace {

// The whole line, newline included, must match, or the first test in decode refuses the file.
constexpr std::string_view kMagic = "glyphboard font answers 1\n";

// A size as its bits, so that it comes back exactly as it was measured.
bool takeSize(std::string_view& bytes, double& value) {
    std::uint64_t bits = 0;
    if (!CacheFile::takeNumber(bytes, bits)) {
        return false;
    }
    // bit_cast turns back into the exact double whose bits encode wrote.
    value = std::bit_cast<double>(bits);
    return true;
}

bool takeText(std::string_view& bytes, std::uint32_t limit, std::string_view& text) {
    std::uint32_t length = 0;
    // The length is checked against the limit and against the bytes that remain before any byte is
    // taken, so a forged length cannot read past the end.
    if (!CacheFile::takeNumber(bytes, length) || length > limit || length > bytes.size()) {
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

}  // namespace

std::string FontAnswersFile::defaultPath() {
    return CacheFile::pathOf("font-answers");
}

// Each size is stored as its 64-bit pattern and the flag as a single byte, 0 or 1, which decode
// checks for.
std::string FontAnswersFile::encode(std::string_view key, const std::vector<Answer>& answers) {
    std::string bytes;
    bytes += kMagic;
    CacheFile::appendNumber(bytes, static_cast<std::uint32_t>(key.size()));
    bytes += key;
    CacheFile::appendNumber(bytes, static_cast<std::uint32_t>(answers.size()));
    for (const Answer& answer : answers) {
        CacheFile::appendNumber(bytes, static_cast<std::uint32_t>(answer.text.size()));
        bytes += answer.text;
        CacheFile::appendNumber(bytes, std::bit_cast<std::uint64_t>(answer.width));
        CacheFile::appendNumber(bytes, std::bit_cast<std::uint64_t>(answer.height));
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
    // The count is bounded before anything is reserved, so a forged count cannot ask for a huge
    // vector.
    if (!CacheFile::takeNumber(bytes, count) || count > kMaximumAnswers) {
        return damaged("its number of answers is out of bounds");
    }
    Reading reading;
    // Reserves at most one answer for every 21 bytes that remain, so a count larger than the bytes
    // can hold allocates nothing for answers that cannot be there. For example, 105 bytes left
    // reserve at most 5 answers.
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
    // Bytes after the last answer make the whole file damaged; they are not ignored.
    if (!bytes.empty()) {
        return damaged("it holds more than its answers");
    }
    // The key is compared only after the whole file has been checked, so a damaged file of another
    // key reads as Damaged, not Stale.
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
    if (path_.empty() || !CacheFile::readWhole(path_, kMaximumFileSize, bytes, error)) {
        // Having no cache folder, or no file yet, is the ordinary empty case and not damage. Any
        // other read failure is reported with its system message.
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
    // These are the same key and count bounds that decode enforces, checked before anything is
    // written.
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
    return CacheFile::writeWhole(path_, encode(key, kept), error);
}
