#pragma once

#include <cstdint>
#include <string_view>

// How deeply arrays and dictionaries nest in an XML property list, found without building
// it, so that a file too deep to be freed safely is refused before the parser sees it.
//
// The text is read the way the property-list parser reads it, step for step: processing
// instructions and the document type (with its internal subset and quoted strings), comments,
// CDATA sections and entities inside text, attributes with quoted values, empty elements, and
// the closing tag that must match the open one. Wherever the parser would stop with an error,
// the scan stops too, so the depth found is the depth of what the parser builds, including
// the part it builds before an error and then frees. The scan never recurses.
class PlistNesting {
public:
    struct Measure {
        // The deepest level of <array> and <dict> elements (the outermost at level 1), or
        // the first level found above limit, where the scan stops.
        int deepest = 0;
        // The bytes the parser moves to replace character references ("&amp;"), up to
        // where the scan stops: it moves the rest of a text's part for each reference, so
        // that a long text full of them takes minutes, though the file is small.
        std::uint64_t referenceWork = 0;
    };
    static Measure measureXML(std::string_view xml, int limit);
    static int deepestXML(std::string_view xml, int limit);
};
