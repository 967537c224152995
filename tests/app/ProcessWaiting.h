#pragma once

#include <stdio.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TestFiles.h"

// What the tests that drive other processes (the program, X servers, receivers) share:
// those processes run on the wall clock, so waiting for them is the one place where the
// tests look at real time, and always with a deadline.

// Runs a shell command to its end and answers all that it wrote on standard output.
inline std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            text.append(buffer, read);
        }
        ::pclose(pipe);
    }
    return text;
}

// Waits for something that another process does, checking every few milliseconds; false
// when it has not happened within the seconds given.
template <typename Condition>
bool eventually(Condition condition, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
