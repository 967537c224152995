#pragma once

#include <stdexcept>
#include <string>

// Stops a headless script: a line that cannot run (status 2), or a key or title that is
// not on screen (status 3). The runner reports the reason with the line's number.
class ScriptFailure : public std::runtime_error {
public:
    static constexpr int kBadLine = 2;
    static constexpr int kNotOnScreen = 3;

    ScriptFailure(int status, const std::string& reason)
        : std::runtime_error(reason), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};
