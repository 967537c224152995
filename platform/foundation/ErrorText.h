#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Puts outside input into an error line safely: a script's words, an option's value, a
// path. Whatever the input holds, the line stays one line of bounded length that a
// terminal shows as text: newlines, tabs and other control characters (escape sequences
// too), the line and paragraph separators and bytes that are no UTF-8 are written as
// escapes, and a long input is cut at a character boundary after kLimit characters with an
// ellipsis after it.
class ErrorText {
public:
    // Characters of input that an error line shows at most.
    static constexpr std::size_t kLimit = 200;

    // The input in double quotes, escaped and bounded: "a\nb", or "aaa"… when cut.
    static std::string quoted(std::string_view input, std::size_t limit = kLimit);
    // The same without the quotes, for a path in front of a line number, say.
    static std::string escaped(std::string_view input, std::size_t limit = kLimit);
};
