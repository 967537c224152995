#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "unicodedata/SearchLanguages.h"
#include "unicodedata/SymbolSearch.h"

// `glyphboard --search WORDS`: finds the symbols in the index, which it maps only now, and
// prints one a line, best first: "TEXT<TAB>U+XXXX[ U+YYYY…]<TAB>NAME".
class SymbolSearchCommand {
public:
    static constexpr std::size_t kDefaultLimit = 20;
    // The exit statuses besides 0 (something matched) and the options' 2.
    static constexpr int kNothingFound = 1;
    static constexpr int kIndexUnreadable = 5;

    struct Request {
        std::string words;
        std::size_t limit = kDefaultLimit;
        // The keyboard's own keys, which come first among equals.
        std::vector<std::string> preferred;
        // The recently used and the favourites, which come next.
        std::vector<std::string> personal;
        SymbolSearch::CanDraw canDraw;
        SearchLanguages::Environment environment;
        std::string indexPath;
    };

    static int run(const Request& request, std::ostream& out, std::ostream& errors);

    // Where the index is: among the resources of an installed program, or where the build
    // wrote it for a program that takes the source tree's resources.
    static std::string indexPath();
};
