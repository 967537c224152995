#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the character database (ICU) answers, as one table of functions: the names,
// categories, scripts and decompositions of code points, and the folding of texts
// for searching. The program loads it
// from a module of its own (glyphboard-unicode.so) at the first name or search, so that a
// start that shows only keys maps none of ICU; the tests and the build's tools have it linked
// in. UnicodeCharacterNames and SearchFolding ask through it.
extern "C" {
struct UnicodeDataFunctions {
    // sizeof(UnicodeDataFunctions) as the module was built: a module of another build of the
    // program is refused.
    std::size_t size;
    std::string (*name)(char32_t codePoint);
    std::string (*generalCategory)(char32_t codePoint);
    void (*forEachNamed)(const std::function<void(char32_t, const std::string&)>& visit);
    std::string (*fold)(std::string_view text);
    std::vector<std::string> (*words)(std::string_view text);
    std::string (*script)(char32_t codePoint);
    std::string (*decompositionKind)(char32_t codePoint);
    std::string (*decomposition)(char32_t codePoint);
    std::vector<char32_t> (*canonicalComposites)(char32_t base);
};

using UnicodeDataEntry = const UnicodeDataFunctions* (*)();
}

// The module's one exported function, which answers its table.
inline constexpr const char* kUnicodeDataEntrySymbol = "glyphboard_unicode_data";
// Where the module lies, from the program's folder, built and installed alike.
inline constexpr const char* kUnicodeDataModulePath = "../libexec/glyphboard/glyphboard-unicode.so";
