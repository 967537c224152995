#pragma once

#include <string>

// The folders of the desktop's base directory rules: the variable's path where it is
// absolute (a relative one is ignored, as the rules say), else the default under an
// absolute home folder.
class BaseDirectories {
public:
    // The folder ("XDG_CACHE_HOME", ".cache"), or empty where neither can be had.
    static std::string folder(const char* variable, const char* underHome);
};
