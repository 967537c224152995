#pragma once

#include <functional>
#include <string>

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
    // Calls visit with every code point that has a name, in order, and its name.
    static void forEachNamed(const std::function<void(char32_t, const std::string&)>& visit);
};
