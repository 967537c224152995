#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits one line of a headless script into words. A word is a run of characters
// without spaces, or a double-quoted string with the escapes \" \\ \n \uXXXX and
// \UXXXXXXXX, which may hold spaces and may be empty. An escape names a character: a
// character beyond the Basic Multilingual Plane is one \U escape or a pair of \u escapes
// (high half, then low half); half of a pair alone is an error, and so is a line that is
// not well-formed UTF-8.
class ScriptTokenizer {
public:
    // Words a line may hold; a line with more is an error.
    static constexpr std::size_t kMostWords = 32;

    struct Token {
        std::string text;
        bool quoted = false;
    };
    struct Result {
        std::vector<Token> tokens;
        std::string error;  // empty when the line is well formed
    };

    static Result tokenize(std::string_view line);
    // Whether a line holds no command: empty, only spaces, or a comment starting with #.
    static bool isBlankOrComment(std::string_view line);
};
