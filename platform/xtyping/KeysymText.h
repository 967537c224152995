#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The X keysyms that type a text, one for each code point, so that a symbol with its
// variation selector is two keys and a character beyond the Basic Multilingual Plane is
// one. Keysyms are plain numbers here; only the X back end includes Xlib.
class KeysymText {
public:
    using Keysym = std::uint32_t;

    static constexpr Keysym kBackSpace = 0xFF08;
    static constexpr Keysym kTab = 0xFF09;
    static constexpr Keysym kReturn = 0xFF0D;

    // The keysym of one code point: Return for a newline, Tab for a tab, the Latin-1 keysym
    // for a printable character below U+0100, and the code point plus 0x01000000 for any
    // other. None (0) for a control character that no key types (a carriage return
    // among them, so that a Windows line end is one Return).
    static Keysym keysymOfCodePoint(char32_t codePoint);
    // The keysyms of a UTF-8 text; ill-formed bytes type U+FFFD, as they show.
    static std::vector<Keysym> keysymsOf(std::string_view utf8);
};
