#pragma once

#include <sys/types.h>

#include <string>

// The command name the kernel keeps for a running process (/proc/PID/comm), such as
// "glyphboard": empty where there is no such process or it cannot be read.
class ProcessName {
public:
    static std::string of(pid_t process);
};
