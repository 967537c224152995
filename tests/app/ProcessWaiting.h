#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

// What the tests that drive other processes (the program, X servers, receivers) share:
// those processes run on the wall clock, so waiting for them is the one place where the
// tests look at real time, and always with a deadline.

// The whole content of a file; empty when there is none.
inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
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
