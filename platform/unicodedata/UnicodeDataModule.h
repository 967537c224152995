#pragma once

#include <string>

#include "unicodedata/UnicodeDataFunctions.h"

// Finds the character database's functions: those linked into the binary where they are (the
// tests and the build's tools link them), else the module beside the program, loaded at the
// first call and kept. When it cannot be loaded, one line says why, once, and the callers
// answer without it (no names; only ASCII folded).
class UnicodeDataModule {
public:
    // The functions; none when the module cannot be loaded.
    static const UnicodeDataFunctions* functions();

    // Loads the module at the path and answers its functions, or none with the reason.
    static const UnicodeDataFunctions* load(const std::string& path, std::string& whyNot);
};
