#pragma once

#include <memory>
#include <string>
#include <vector>

#include "program/accessibility/KeySpokenName.h"
#include "program/options/ProgramOptions.h"

class HostSession;
class SymbolSearchFinder;

// The symbol search where the program offers it: the --search command, the keyboard's
// search over the built index, and the keys' short names for screen readers.
class ProgramSymbolSearch {
public:
    // Every symbol of the catalogue's fixed sections, whose sizes the keyboard asks first,
    // and the index strip's titles; the search puts them first among equals.
    static std::vector<std::string> catalogueSymbols();
    // --search: prints what the words find and answers the exit status.
    static int runCommand(const ProgramOptions& options);
    // Gives the session's keyboards a search over the program's index and answers its
    // finder, which names the keys for screen readers too.
    static std::shared_ptr<SymbolSearchFinder> giveKeyboard(
        const std::shared_ptr<HostSession>& session);
    // A key's short name in the person's language, as the search names the symbol itself.
    static KeySpokenName::ShortName spokenShortName(
        const std::shared_ptr<SymbolSearchFinder>& finder);
};
