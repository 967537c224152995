#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a person reads for one of Unicode's blocks: CLDR's name for it in their language where
// CLDR has one (the blocks named after a script, and a few whose meaning one of CLDR's
// character labels has), else Unicode's own English name. Only the program's languages are
// kept, from tables written at build time (tools/blocknames).
class UnicodeBlockNames {
public:
    // The block at that place among UnicodeBlocks::all(), in the first of the languages
    // ("de", "pt_BR", "fr_CA": a language with a territory falls back to the language alone)
    // that has a name for it; empty outside the blocks.
    static std::string localized(std::size_t block, const std::vector<std::string>& languages);
    // The same in the languages the program's messages were started in.
    static std::string localized(std::size_t block);
};
