#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Looks at a binary property list ("bplist00") before the parser does: its trailer, its
// offset table and each array's, set's and dictionary's references, walked with a stack of
// its own. The parser builds a copy of an object for every reference to it, recursing once
// per level, so the walk follows the references as the parser would and finds how deep and
// how large the tree it builds would be, without building it.
class BinaryPlistNesting {
public:
    // Why the bytes must not be handed to the parser, in a few words: the trailer, the
    // offset table or a reference points outside the file, a container holds itself, the
    // containers nest deeper than levels (the outermost at level 1), or the tree would hold
    // more than values values. None when none of these is so.
    static std::optional<std::string> problemWith(std::string_view bytes, int levels,
                                                  std::size_t values);
};
