// Takes the bytes as the store's file, starts the keyboard on it and plays a short fixed
// session of taps and mode changes, which reads and writes every list the store holds.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSession.h"
#include "foundation/NSUserDefaults.h"
#include "program/HostSession.h"
#include "program/ScriptRunner.h"

namespace {

// Every line may fail (a key the store's lists leave off the screen, say); the session
// goes on with the next one.
const char* const kSession[] = {
    "tap 100 60",
    "tap 200 100",
    "tapkey historyKey",
    "wait 0.5",
    "tap 60 60",
    "tapkey favoritesKey",
    "wait 0.5",
    "tap 60 60",
    "holdkey favoritesKey 1",
    "tap 60 60",
    "tapkey favoriteEditKey",
    "down 60 60",
    "wait 0.6",
    "move 150 60",
    "up",
    "tapkey allCharsKey",
    "wait 0.5",
    "hold 100 100 0.8",
    "tapindex \u2605",
    "appearance dark",
    "restart",
    "tapkey historyKey",
    "disappear",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession::clearFolder();
    const std::string path = FuzzSession::writeFile("defaults.plist", data, size);
    auto session = FuzzSession::start(path);
    {
        std::ostringstream out;
        std::ostringstream err;
        ScriptRunner runner(*session, out, err, "store-session.gbs");
        int number = 0;
        for (const char* line : kSession) {
            runner.runLine(line, ++number);
        }
    }
    FuzzSession::stop(session);
    NSUserDefaults::standardUserDefaults().synchronize();
    return 0;
}
