/*
 * Reads a process's command name from /proc; an ID that is not positive, or a file that cannot be
 * read, gives an empty string.
 */
#include "foundation/ProcessName.h"

#include <fstream>

std::string ProcessName::of(pid_t process) {
    if (process <= 0) {
        return {};
    }
    std::ifstream file("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}
