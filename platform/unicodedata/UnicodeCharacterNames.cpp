#include "unicodedata/UnicodeCharacterNames.h"

#include "unicodedata/UnicodeDataModule.h"

std::string UnicodeCharacterNames::name(char32_t codePoint) {
    const UnicodeDataFunctions* functions = UnicodeDataModule::functions();
    return functions != nullptr ? functions->name(codePoint) : std::string();
}

std::string UnicodeCharacterNames::generalCategory(char32_t codePoint) {
    const UnicodeDataFunctions* functions = UnicodeDataModule::functions();
    // Without the database every code point is one it does not know.
    return functions != nullptr ? functions->generalCategory(codePoint) : "Unassigned";
}

void UnicodeCharacterNames::forEachNamed(
    const std::function<void(char32_t, const std::string&)>& visit) {
    if (const UnicodeDataFunctions* functions = UnicodeDataModule::functions()) {
        functions->forEachNamed(visit);
    }
}
