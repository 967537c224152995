#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NSString.h"

// Writes one line to standard error: a time stamp, the program's name and process id,
// and the formatted message.
void NSLog(std::string_view format, const std::vector<NSString::FormatArgument>& arguments = {});

// Where log lines go; by default standard error. Returns the previous sink, so a test can
// capture the log and put the old sink back.
using NSLogSink = std::function<void(const std::string& line)>;
NSLogSink NSLogSetSink(NSLogSink sink);
