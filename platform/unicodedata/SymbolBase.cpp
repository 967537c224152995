#include "unicodedata/SymbolBase.h"

#include <algorithm>

#include "foundation/NSString.h"
#include "foundation/Utf8Validation.h"
#include "unicodedata/CodePointProperties.h"
#include "unicodedata/SymbolQuery.h"
#include "unicodedata/UnicodeCharacterNames.h"

namespace {

using Property = CodePointProperties::Property;

// The skin tones, lightest first (EMOJI MODIFIER FITZPATRICK TYPE-1-2 to TYPE-6).
constexpr char32_t kFirstTone = 0x1F3FB;
constexpr char32_t kLastTone = 0x1F3FF;
// The most people of a sequence whose tones are tried (a family has four; each more would
// multiply the tries by six).
constexpr std::size_t kMostTonedPeople = 4;

std::string utf8(const std::vector<char32_t>& codePoints) {
    std::string text;
    for (const char32_t codePoint : codePoints) {
        NSString::appendCodePoint(codePoint, text);
    }
    return text;
}

// The first character of the code point's full canonical decomposition.
char32_t canonicalBase(char32_t codePoint) {
    // Canonical decompositions nest a few levels ("ḕ" is "ē" and a grave accent, "ē" is "e"
    // and a macron); the bound is only against a loop.
    for (int depth = 0; depth < 8; ++depth) {
        const auto decomposition = UnicodeCharacterNames::decomposition(codePoint);
        if (!decomposition || decomposition->kind != "Canonical") {
            break;
        }
        codePoint = Utf8Validation::codePoints(decomposition->text).front();
    }
    return codePoint;
}

}  // namespace

SymbolBase::SymbolBase(std::string_view text) : text_(SymbolQuery::withoutPresentation(text)) {
    if (text_.empty()) {
        // A variation selector alone is its own base.
        text_ = text;
    }
    std::vector<char32_t> untoned = Utf8Validation::codePoints(text_);
    std::erase_if(untoned,
                  [](char32_t c) { return CodePointProperties::has(c, Property::EmojiModifier); });
    if (untoned.size() == 1) {
        untoned[0] = canonicalBase(untoned[0]);
    }
    base_ = untoned.empty() ? text_ : utf8(untoned);
}

std::vector<std::string> SymbolBase::tonedForms(const IsSymbol& isSymbol) const {
    const std::vector<char32_t> base = Utf8Validation::codePoints(base_);
    std::vector<std::size_t> people;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (CodePointProperties::has(base[i], Property::EmojiModifierBase)) {
            people.push_back(i);
        }
    }
    std::vector<std::string> forms;
    if (people.empty() || people.size() > kMostTonedPeople || !isSymbol) {
        return forms;
    }
    // Each person untoned (0) or with a tone (1 to 5): the first person's tone changes
    // slowest, as CLDR orders its sequences.
    constexpr std::size_t kChoices = kLastTone - kFirstTone + 2;
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < people.size(); ++i) {
        combinations *= kChoices;
    }
    for (std::size_t combination = 1; combination < combinations; ++combination) {
        std::vector<char32_t> toned;
        std::size_t rest = combination;
        std::vector<std::size_t> choices(people.size());
        for (std::size_t i = people.size(); i-- > 0;) {
            choices[i] = rest % kChoices;
            rest /= kChoices;
        }
        for (std::size_t i = 0, person = 0; i < base.size(); ++i) {
            toned.push_back(base[i]);
            if (person < people.size() && people[person] == i) {
                if (choices[person] != 0) {
                    toned.push_back(kFirstTone + static_cast<char32_t>(choices[person] - 1));
                }
                ++person;
            }
        }
        const std::string form = utf8(toned);
        if (isSymbol(form)) {
            forms.push_back(form);
        }
    }
    return forms;
}

std::vector<std::string> SymbolBase::forms(const IsSymbol& isSymbol) const {
    std::vector<std::string> forms{base_};
    const std::vector<std::string> toned = tonedForms(isSymbol);
    forms.insert(forms.end(), toned.begin(), toned.end());
    const std::vector<char32_t> base = Utf8Validation::codePoints(base_);
    if (base.size() == 1) {
        for (const char32_t composite : UnicodeCharacterNames::canonicalComposites(base[0])) {
            forms.push_back(utf8({composite}));
        }
    }
    std::vector<std::string> unique;
    for (std::string& form : forms) {
        if (form != text_ && std::find(unique.begin(), unique.end(), form) == unique.end() &&
            unique.size() < kMostForms) {
            unique.push_back(std::move(form));
        }
    }
    return unique;
}
