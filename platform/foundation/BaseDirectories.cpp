/*
 * Gives a base folder: the variable's value when it is an absolute path, else HOME plus the
 * default, else empty.
 */
#include "foundation/BaseDirectories.h"

#include <cstdlib>

std::string BaseDirectories::folder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/" + underHome;
    }
    return {};
}
