#include "app/program/session/KeyboardMonkey.h"

#include "app/program/session/HostSessionFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The suite's run: scripts/soak sets other counts and seeds through the environment.
constexpr long kEvents = 20'000;
constexpr std::uint64_t kSeed = 15;
// The store's file is read back after this many events, the store in memory after each.
constexpr long kFileCheckEvery = 25;

long numberFromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

class KeyboardMonkeyTest : public HostSessionFixture {};

}  // namespace

TEST_F(KeyboardMonkeyTest, KeepsTheFieldListsAndModeSoundThroughRandomEvents) {
    const long events = numberFromEnvironment("GLYPHBOARD_MONKEY_EVENTS", kEvents);
    const auto seed = static_cast<std::uint64_t>(
        numberFromEnvironment("GLYPHBOARD_MONKEY_SEED", static_cast<long>(kSeed)));
    KeyboardMonkey monkey(*session, seed);
    for (long event = 1; event <= events; ++event) {
        const std::string what = monkey.step();
        if (const auto problem = monkey.violation(event % kFileCheckEvery == 0)) {
            FAIL() << "monkey: seed " << seed << ", event " << event << " (" << what
                   << "): " << *problem << "\nreplay: scripts/soak " << event << " " << seed;
        }
    }
}
