#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The character database's answers about one code point, from ICU through
// UnicodeDataModule; everything else asks through here. Without the database (its module
// missing) nothing has a name.
class UnicodeCharacterNames {
public:
    // The character's name ("BLACK SUN WITH RAYS", "CJK UNIFIED IDEOGRAPH-4E00"), or empty
    // when it has none: controls, private use, surrogates, noncharacters and unassigned
    // code points. A value beyond U+10FFFF has none either.
    static std::string name(char32_t codePoint);
    // The long name of the character's general category, in words ("Private Use",
    // "Unassigned", "Math Symbol").
    static std::string generalCategory(char32_t codePoint);
    // The name of the character's block ("Box Drawing", "Greek and Coptic", "No Block"), in
    // the person's language where CLDR has one (UnicodeBlockNames).
    static std::string block(char32_t codePoint);
    // The long name of the character's script, in words ("Latin", "Common", "Unknown").
    static std::string script(char32_t codePoint);

    struct Decomposition {
        // "Canonical", "Compat", "Font", "Fraction", "Super"…
        std::string kind;
        // The mapping, one level deep: U+0065 U+0301 for "é", "1⁄2" for "½".
        std::string text;
    };
    // The character's decomposition mapping, if it has one.
    static std::optional<Decomposition> decomposition(char32_t codePoint);
    // The characters whose full canonical decomposition begins with the base ("è", "é"… for
    // "e"), in order; none without the database.
    static std::vector<char32_t> canonicalComposites(char32_t base);

    // Calls visit with every code point that has a name, in order, and its name.
    static void forEachNamed(const std::function<void(char32_t, const std::string&)>& visit);
};
