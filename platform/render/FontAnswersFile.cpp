#include "render/FontAnswersFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "foundation/CacheFile.h"

namespace {

// Answers in which no text is drawable would leave the keyboard without keys: a font
// configuration that draws nothing is measured afresh, never kept.
bool noneDrawable(const std::vector<FontAnswersFile::Answer>& answers) {
    return !answers.empty() &&
           std::none_of(answers.begin(), answers.end(),
                        [](const FontAnswersFile::Answer& answer) { return answer.drawable; });
}

constexpr std::string_view kMagic = "glyphboard font answers 2\n";
// The answers an earlier build kept, without a seal: stale, not damaged.
constexpr std::string_view kFormerMagic = "glyphboard font answers 1\n";
// How many lines of the font a text may be tall, and how many of its widest characters
// wide for each of its own: generous, for fallback fonts of tall scripts and wide marks.
constexpr double kTallestLines = 8;
constexpr double kWidestCharacters = 6;

// A size as its bits, so that it comes back exactly as it was measured.
bool takeSize(std::string_view& bytes, double& value) {
    std::uint64_t bits = 0;
    if (!CacheFile::takeNumber(bytes, bits)) {
        return false;
    }
    value = std::bit_cast<double>(bits);
    return true;
}

bool takeText(std::string_view& bytes, std::uint32_t limit, std::string_view& text) {
    std::uint32_t length = 0;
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
    bytes += CacheFile::sealOf({bytes});
    return bytes;
}

bool FontAnswersFile::plausible(const Answer& answer, double pointSize) {
    std::size_t characters = 0;
    for (const char byte : answer.text) {
        // Each UTF-8 sequence has one byte that is no continuation byte.
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return std::isfinite(answer.width) && std::isfinite(answer.height) && answer.width >= 0 &&
           answer.height >= 0 && answer.height <= kTallestLines * pointSize &&
           answer.width <= kWidestCharacters * pointSize * static_cast<double>(characters + 1);
}

FontAnswersFile::Reading FontAnswersFile::decode(std::string_view bytes, std::string_view key,
                                                 double pointSize) {
    if (bytes.substr(0, kFormerMagic.size()) == kFormerMagic) {
        Reading reading;
        reading.outcome = Outcome::Stale;
        return reading;
    }
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        return damaged("it does not start as kept font answers");
    }
    if (!CacheFile::takeSeal(bytes)) {
        return damaged("its checksum does not match its bytes");
    }
    bytes.remove_prefix(kMagic.size());
    std::string_view stored;
    if (!takeText(bytes, kMaximumKeyLength, stored)) {
        return damaged("it is cut short in its key");
    }
    std::uint32_t count = 0;
    if (!CacheFile::takeNumber(bytes, count) || count > kMaximumAnswers) {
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
        answer.text = text;
        answer.drawable = drawable == 1;
        // A flag is a flag, and a size one that a font of the size can give.
        if (drawable > 1 || !plausible(answer, pointSize)) {
            return damaged("answer " + std::to_string(index + 1) + " is out of bounds");
        }
        reading.answers.push_back(std::move(answer));
    }
    if (!bytes.empty()) {
        return damaged("it holds more than its answers");
    }
    if (noneDrawable(reading.answers)) {
        return damaged("no text is drawable");
    }
    if (stored != key) {
        reading.answers.clear();
        reading.outcome = Outcome::Stale;
        return reading;
    }
    reading.outcome = Outcome::Found;
    return reading;
}

FontAnswersFile::Reading FontAnswersFile::read(std::string_view key, double pointSize) const {
    std::string bytes;
    int error = 0;
    if (path_.empty() || !CacheFile::readWhole(path_, kMaximumFileSize, bytes, error)) {
        if (path_.empty() || error == ENOENT || error == ENOTDIR) {
            return {};
        }
        return damaged(CacheFile::errorText(error));
    }
    return decode(bytes, key, pointSize);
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
    if (noneDrawable(answers)) {
        error = "no text is drawable";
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
