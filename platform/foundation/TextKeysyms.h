#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The keysyms that type a text, one for each code point, so that a symbol with its
// variation selector is two keys and a character beyond the Basic Multilingual Plane is
// one. X11 and xkbcommon number keysyms alike, so both typers use these: the X11 one lends
// them to spare keycodes, the virtual keyboard writes them into its keymap. Keysyms are
// plain numbers here, and every character has the one that any reader of keysyms turns
// back into it: Latin-1 its own, which equals the code point, every other the Unicode
// keysym. A newline is Return and a tab Tab, as the keys that make them, and any other
// control character types nothing (a carriage return among them, so that a Windows line end
// is one Return).
class TextKeysyms {
public:
    using Keysym = std::uint32_t;

    static constexpr Keysym kBackSpace = 0xFF08;
    static constexpr Keysym kTab = 0xFF09;
    static constexpr Keysym kReturn = 0xFF0D;

    // The keysym of one code point; none (0) for one that no key types.
    static Keysym keysymOfCodePoint(char32_t codePoint);
    // The keysyms of a UTF-8 text, none left in; ill-formed bytes type U+FFFD, as they show.
    static std::vector<Keysym> keysymsOf(std::string_view utf8);
};
