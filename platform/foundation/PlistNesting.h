#pragma once

#include <string_view>

// How deeply arrays and dictionaries nest in an XML property list, found by scanning its
// tags without parsing it, so that a file too deep to parse safely can be refused first.
class PlistNesting {
public:
    // The deepest level of <array> and <dict> elements (the outermost at level 1), or the
    // first level found above limit, where the scan stops. Comments are skipped; empty
    // elements ("<array/>") open no level.
    static int deepestXML(std::string_view xml, int limit);
};
