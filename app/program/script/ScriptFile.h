#pragma once

#include <fstream>
#include <string>

// Opens the headless mode's script. It must be a regular file: a folder would read as no
// lines, and a device or a pipe could block or never end.
class ScriptFile {
public:
    // Opens the file at path for reading; false, with the reason in error (the system's own
    // words for a file that is missing or unreadable), when it cannot be read as a script.
    static bool open(const std::string& path, std::ifstream& file, std::string& error);
};
