// Runs the bytes as a headless script on a fresh keyboard, line by line, as the program
// does, and stops at the first line that fails.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSession.h"
#include "program/HostSession.h"
#include "program/ScriptRunner.h"
#include "program/ScriptTokenizer.h"

namespace {

// Lines a run takes at most, and the most seconds one line may let pass: a fuzzer's input
// is tried thousands of times, and a day's wait, which the language allows, runs five
// million frames.
constexpr int kMostLines = 64;
constexpr double kMostSeconds = 5;

// Whether the line is left out: a screenshot would write files wherever the input says,
// and a long wait only spends the fuzzer's time.
bool leftOut(std::string_view line) {
    static const std::set<std::string> kTimed{"wait", "hold", "holdchar", "holdkey"};
    const ScriptTokenizer::Result words = ScriptTokenizer::tokenize(line);
    if (!words.error.empty() || words.tokens.empty()) {
        return false;
    }
    const std::string& command = words.tokens.front().text;
    if (command == "screenshot") {
        return true;
    }
    if (kTimed.count(command) == 0) {
        return false;
    }
    for (const ScriptTokenizer::Token& word : words.tokens) {
        double value = 0;
        const char* end = word.text.data() + word.text.size();
        const auto [last, error] = std::from_chars(word.text.data(), end, value);
        if (error == std::errc() && last == end && value > kMostSeconds) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession::clearFolder();
    auto session = FuzzSession::start(FuzzSession::folder() + "/defaults.plist");
    {
        std::ostringstream out;
        std::ostringstream err;
        ScriptRunner runner(*session, out, err, "fuzz.gbs");
        std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
        std::string line;
        for (int number = 1; number <= kMostLines && std::getline(script, line); ++number) {
            if (leftOut(line)) {
                continue;
            }
            if (runner.runLine(line, number) != 0) {
                break;
            }
        }
    }
    FuzzSession::stop(session);
    return 0;
}
