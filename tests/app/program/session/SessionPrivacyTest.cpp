/*
 * Runs a script through the session that makes a favourite of two catalogue keys, types it and a
 * catalogue key, restarts and opens the history. All the while, each log line goes to a sink of
 * its own and standard error is captured. It then checks that the store and the field really got
 * the typed texts, and that no logged or captured line holds any of them.
 */
#include "app/program/session/HostSessionFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/NSLog.h"
#include "foundation/NSUserDefaults.h"
#include "program/script/ScriptRunner.h"

namespace {

class SessionPrivacyTest : public HostSessionFixture {};

}  // namespace

TEST_F(SessionPrivacyTest, NoLogLineHoldsWhatWasTypedOrStored) {
    std::vector<std::string> logged;
    // The previous sink is put back before the first ASSERT, so an early return cannot leave
    // logging pointed at this local vector.
    const NSLogSink previous =
        NSLogSetSink([&logged](const std::string& line) { logged.push_back(line); });
    std::ostringstream out;
    std::ostringstream err;
    testing::internal::CaptureStderr();
    {
        // Composes a favourite of two keys, types it and a key of the catalogue, and starts
        // again on the store.
        ScriptRunner runner(*session, out, err);
        std::istringstream script(
            "tapkey favoritesKey\nwait 0.5\n"
            "tapkey customCharButton\nwait 0.5\n"
            "tapkey allCharsKey\nwait 0.5\n"
            "tapchar \"\\u00AE\"\n"
            "scrollto 11 0\n"
            "tapchar .com\n"
            "tapkey okButton\nwait 0.5\n"
            "tapchar \"\\u00AE.com\"\nwait 0.5\n"
            "tapkey allCharsKey\nwait 0.5\n"
            "scrollto 11 0\n"
            "tapchar www\n"
            "restart\nwait 0.5\n"
            "tapkey historyKey\nwait 0.5\n");
        EXPECT_EQ(runner.run(script), 0) << err.str();
    }
    // Synchronized while standard error is still captured, so anything written while the store is
    // saved is searched too.
    NSUserDefaults::standardUserDefaults().synchronize();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    NSLogSetSink(previous);

    const std::vector<std::string> favorite{"\u00AE.com"};
    ASSERT_EQ(NSUserDefaults::standardUserDefaults().stringArrayForKey("favoritesCharacterArray"),
              favorite);
    ASSERT_EQ(session->field().text(), "\u00AE.comwww");

    // The runner's own error stream is searched as well as standard error and the sink.
    std::istringstream lines(stderrText + err.str());
    std::vector<std::string> all = logged;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    for (const std::string& line : all) {
        // Each piece is looked for on its own, so a line holding only part of the favourite still
        // fails.
        for (const char* text : {"\u00AE", ".com", "www"}) {
            EXPECT_EQ(line.find(text), std::string::npos) << line;
        }
    }
}
