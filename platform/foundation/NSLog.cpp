/*
 * Builds each log line from a local time stamp with milliseconds, the process id and the formatted
 * message, and hands it to the replaceable sink or, when none is set, to standard error.
 */
#include "foundation/NSLog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// A function-local static, so the sink exists on first use; an empty function stands for standard
// error.
NSLogSink& currentSink() {
    static NSLogSink sink;
    return sink;
}

// The log's time stamp is the calendar time of day, which only the log reads.
std::string timeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the second: 12345 ms since the epoch gives 345, printed as .345 after
    // the seconds.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    char withMilliseconds[48];
    std::snprintf(withMilliseconds, sizeof withMilliseconds, "%s.%03lld", buffer,
                  static_cast<long long>(milliseconds));
    return withMilliseconds;
}

}  // namespace

NSLogSink NSLogSetSink(NSLogSink sink) {
    NSLogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void NSLog(std::string_view format, const std::vector<NSString::FormatArgument>& arguments) {
    const std::string line = timeStamp() + " glyphboard[" + std::to_string(getpid()) + "] " +
                             NSString::stringWithFormat(format, arguments);
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}
