// Reads the bytes as the kept font answers, as a start does: a damaged file must be refused
// whole with one line, and answers given back only when every one is a size a font of the
// keys' size can give and some text is drawable, so that no file can blank the keyboard.
// Most inputs libFuzzer makes of the seed fail the checksum at once, so each is read a second
// time with its seal made to match, as a faulty writer would make it, to reach the checks
// behind it. The key asked for is the one the input holds, so that its answers are read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CacheFile.h"
#include "foundation/FontAnswersFile.h"

namespace {

// The keys' font size.
constexpr double kPointSize = 22;
constexpr std::string_view kMagic = "glyphboard font answers 2\n";

bool isOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == std::string::npos && text.size() < 400;
}

// The key the bytes hold after the magic, or an empty one.
std::string_view storedKey(std::string_view bytes) {
    if (bytes.size() < kMagic.size()) {
        return {};
    }
    bytes.remove_prefix(kMagic.size());
    std::uint32_t length = 0;
    if (!CacheFile::takeNumber(bytes, length) || length > bytes.size()) {
        return {};
    }
    return bytes.substr(0, length);
}

void read(std::string_view bytes) {
    using Outcome = FontAnswersFile::Outcome;
    const FontAnswersFile::Reading reading =
        FontAnswersFile::decode(bytes, storedKey(bytes), kPointSize);
    if (reading.outcome == Outcome::Damaged && !isOneLine(reading.damage)) {
        __builtin_trap();
    }
    if (reading.outcome != Outcome::Found) {
        if (!reading.answers.empty()) {
            __builtin_trap();
        }
        return;
    }
    bool anyDrawable = reading.answers.empty();
    for (const FontAnswersFile::Answer& answer : reading.answers) {
        if (!FontAnswersFile::plausible(answer, kPointSize) || !std::isfinite(answer.width) ||
            !std::isfinite(answer.height)) {
            __builtin_trap();
        }
        anyDrawable = anyDrawable || answer.drawable;
    }
    if (!anyDrawable || reading.answers.size() > FontAnswersFile::kMaximumAnswers) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    read(bytes);
    if (bytes.size() > CacheFile::kSealSize) {
        const std::string_view body = bytes.substr(0, bytes.size() - CacheFile::kSealSize);
        read(std::string(body) + CacheFile::sealOf({body}));
    }
    return 0;
}
