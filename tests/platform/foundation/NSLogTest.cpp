/*
 * Captures NSLog output through a replaceable sink and checks for one line: a timestamp with
 * milliseconds, the program name and process id, then the message with %@ replaced by the
 * argument.
 */
#include "foundation/NSLog.h"

#include <gtest/gtest.h>

#include <regex>

TEST(NSLog, WritesOneStampedLineToTheSink) {
    std::vector<std::string> lines;
    auto previous = NSLogSetSink([&](const std::string& line) { lines.push_back(line); });
    NSLog("Paste handler, label: \u201c%@\u201d.", {std::string("\u2605")});
    // Putting the previous sink back keeps later tests logging where they did before.
    NSLogSetSink(std::move(previous));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex(
            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} glyphboard\[\d+\] Paste handler, label: .*)")))
        << lines[0];
    EXPECT_NE(lines[0].find("\u201c\u2605\u201d."), std::string::npos);
}
