// Reads the bytes as the kept font answers, as a start does: a damaged file must be refused
// whole with one line, and answers given back only when every one is a size a font of the
// keys' size can give and some text is drawable, so that no file can blank the keyboard. Each
// input is read as given and again with its seal made to match. The key asked for is the one
// the input holds, so that its answers are read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "render/FontAnswersFile.h"

namespace {

// The keys' font size.
constexpr double kPointSize = 22;
constexpr std::string_view kMagic = "glyphboard font answers 2\n";

void read(std::string_view bytes) {
    using Outcome = FontAnswersFile::Outcome;
    const FontAnswersFile::Reading reading =
        FontAnswersFile::decode(bytes, FuzzInput::keyAfter(bytes, kMagic), kPointSize);
    if (reading.outcome == Outcome::Damaged && !FuzzInput::isOneLine(reading.damage)) {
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
    FuzzInput::readAsGivenAndResealed(std::string_view(reinterpret_cast<const char*>(data), size),
                                      read);
    return 0;
}
