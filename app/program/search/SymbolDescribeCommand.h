#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "unicodedata/SearchLanguages.h"

class SymbolDetails;

// `glyphboard --describe TEXT`: each code point of the text with its Unicode name, one a
// line ("U+2248 ALMOST EQUAL TO"), as the command always printed them; then what the symbol
// is, one field a line, "Field: value". The fields' names are the same in every language, so
// that scripts can read them; the name and the keywords are in the person's language.
class SymbolDescribeCommand {
public:
    // The exit status besides 0 when the index cannot be read: the fields that need it are
    // printed without it (the Unicode name, no keywords).
    static constexpr int kIndexUnreadable = 5;

    struct Request {
        std::string text;
        SearchLanguages::Environment environment;
        std::string indexPath;
    };

    static int run(const Request& request, std::ostream& out, std::ostream& errors);

    // The lines of the fields, in order.
    static std::vector<std::string> fieldLines(const SymbolDetails& details);
};
