#pragma once

#include <cstddef>
#include <string_view>

// Boundaries of user-perceived characters (grapheme clusters) in UTF-8 text, by Pango's
// implementation of the Unicode text segmentation rules: a symbol with its variation
// selector, or a letter with its combining marks, is one character.
class GraphemeClusters {
public:
    // The byte offset where the character that ends at byteOffset begins; 0 at the start.
    static std::size_t previousBoundary(std::string_view text, std::size_t byteOffset);
    // The byte offset where the character that begins at byteOffset ends; the text's size
    // at the end.
    static std::size_t nextBoundary(std::string_view text, std::size_t byteOffset);
};
