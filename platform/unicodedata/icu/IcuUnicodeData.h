#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "unicodedata/UnicodeDataFunctions.h"

// The character database's answers from ICU: the only code that includes ICU. It is built
// into the program's module (glyphboard-unicode.so) and linked into the tests and the build's
// tools; everything else asks through UnicodeCharacterNames and SearchFolding.
class IcuUnicodeData {
public:
    // The character's name ("BLACK SUN WITH RAYS", "CJK UNIFIED IDEOGRAPH-4E00"), or empty
    // when it has none. A value beyond U+10FFFF has none either.
    static std::string name(char32_t codePoint);
    // The long name of the character's general category, in words ("Math Symbol").
    static std::string generalCategory(char32_t codePoint);
    // The long name of the character's script, in words ("Latin"): "Unknown" for a code
    // point outside any.
    static std::string script(char32_t codePoint);
    // The kind of the character's decomposition mapping ("Canonical", "Compat", "Font",
    // "Fraction"…), empty when it has none, and the mapping itself, one level deep.
    static std::string decompositionKind(char32_t codePoint);
    static std::string decomposition(char32_t codePoint);
    // The characters whose full canonical decomposition begins with the base, in order.
    static std::vector<char32_t> canonicalComposites(char32_t base);
    static void forEachNamed(const std::function<void(char32_t, const std::string&)>& visit);
    // Canonical decomposition, the non-spacing marks dropped, case folded, composed again.
    static std::string fold(std::string_view text);
    // The folded words: runs of letters, marks and digits.
    static std::vector<std::string> words(std::string_view text);

    // The table of the functions above.
    static const UnicodeDataFunctions& functions();
};
