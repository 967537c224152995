// Reads the bytes as a headless script, line by line as the program does, and stops at the
// first line that fails. Each line is checked against one keyboard that every input shares
// (ScriptRunner::checkLine): its words, numbers and escapes are read, and the key, title or
// item it names is looked up, but nothing is done, so that the keyboard stays as it was
// and each input takes a fraction of a millisecond. What the keyboard does with whole
// scripts of random events is the keyboard monkey's part.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSession.h"
#include "program/script/ScriptRunner.h"

namespace {

// Lines an input may hold; the rest is not read.
constexpr int kMostLines = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HostSession& session = FuzzSession::sharedSession();
    std::ostringstream out;
    std::ostringstream err;
    ScriptRunner runner(session, out, err, "fuzz.gbs");
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int number = 1; number <= kMostLines && std::getline(script, line); ++number) {
        if (runner.checkLine(line, number) != 0) {
            break;
        }
    }
    return 0;
}
