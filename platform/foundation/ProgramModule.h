#pragma once

#include <string>

// The modules of the program's own: shared objects installed beside it
// (bin/../libexec/glyphboard) and loaded only when their work is asked for, so that a start
// that needs none maps none of their libraries. A module once loaded stays for the
// process's life.
class ProgramModule {
public:
    // The path taken from the program's folder; empty, with the reason, when that folder
    // cannot be found.
    static std::string besideProgram(const std::string& pathFromProgram, std::string& whyNot);
    // The symbol of the module at the path, taken from the program's folder; none, with the
    // reason, when the program's folder cannot be found, the module cannot be loaded or it
    // has no such symbol.
    static void* entry(const std::string& pathFromProgram, const char* symbol, std::string& whyNot);
    // The same for a module at a path of its own.
    static void* entryAt(const std::string& path, const char* symbol, std::string& whyNot);
};
