/*
 * Finds and keeps the spoken name of a key's text: nameOf looks in the map first, and only on a
 * miss does findName ask the short-name function and then the character database.
 */
#include "program/accessibility/KeySpokenName.h"

#include <utility>
#include <vector>

#include "unicodedata/SentenceCaseName.h"
#include "unicodedata/SymbolDescription.h"

namespace {

// Text presentation and emoji presentation selectors say how a character is drawn, not
// which one it is.
bool isPresentationSelector(char32_t codePoint) {
    return codePoint == 0xFE0E || codePoint == 0xFE0F;
}

}  // namespace

KeySpokenName::KeySpokenName(ShortName shortName) : shortName_(std::move(shortName)) {}

const std::string& KeySpokenName::nameOf(const std::string& text) {
    if (const auto found = names_.find(text); found != names_.end()) {
        return found->second;
    }
    // References into an unordered_map stay valid when later insertions rehash it, so the returned
    // name lives as long as this object.
    return names_.emplace(text, findName(text)).first->second;
}

std::string KeySpokenName::findName(const std::string& text) const {
    if (shortName_) {
        if (std::optional<std::string> name = shortName_(text); name && !name->empty()) {
            return *std::move(name);
        }
    }
    std::vector<char32_t> characters;
    const SymbolDescription description(text);
    for (const SymbolDescription::CodePoint& codePoint : description.codePoints()) {
        if (!isPresentationSelector(codePoint.value)) {
            characters.push_back(codePoint.value);
        }
    }
    // Only a single remaining code point is named: U+2120 U+FE0F drops the selector and gives one,
    // while two letters or an empty text give the text back.
    if (characters.size() == 1) {
        return sentenceCaseName(SymbolDescription::nameOf(characters.front()));
    }
    return text;
}
