#pragma once

#include <string>

// The program's messages in the person's language: where its message catalogues are, and
// starting the translation with the languages that the environment names.
class ProgramLocalization {
public:
    // The build tree's catalogues while the program runs from the build tree (it takes the
    // source tree's resources then); the installed ones beside the installed resources
    // (share/locale beside share/glyphboard/resources) otherwise.
    static std::string catalogueFolder();
    // Starts the translation; call it first in main, before any other thread starts.
    static void start();
};
