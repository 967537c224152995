#pragma once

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
    // The deepest level of <array> and <dict> elements (the outermost at level 1), or the
    // first level found above limit, where the scan stops.
    static int deepestXML(std::string_view xml, int limit);
};
